// The flowers board played by mouse: the shuffled arrangement, the sticky hover, the one pick
// right or wrong, ignored clicks, forced ends and the board's data limits.
#include <memory>
#include <set>
#include <typeinfo>

#include "game/proto/cFlowersProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogCookies.h"
#include "shell/minigames/CDialogFishtank.h"
#include "shell/minigames/CDialogFlowers.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/minigames/BoardFixture.h"

using namespace minigame_test;

namespace {

// The flowers are shuffled, so the helpers ask the board for a flower's place instead of using
// fixed coordinates. GetWanted is an index into GetFlowers, which is why it can be passed straight
// to Flower and ClickFlower.
struct FlowersTest : BoardTest {
    CDialogFlowers* Open(cCustomer* first, cCustomer* second = nullptr) {
        return Show(new CDialogFlowers("dlgFlowers", kFlowersId, first, second, nullptr));
    }
    static const cFlowerItem& Flower(const CDialogFlowers& d, int32_t index) { return d.GetFlowers()[size_t(index)]; }
    // Index of a flower that is not the wanted one: wanted 0 gives 1, wanted 1 or 2 gives 0. It
    // needs a board with at least two flowers.
    static int32_t Other(const CDialogFlowers& d) { return d.GetWanted() == 0 ? 1 : 0; }
    static void ClickFlower(CDialogFlowers& d, int32_t index) { Click(d, Flower(d, index).x, Flower(d, index).y); }
    // Target of the queued request. Its service list shows what the board reported: entry 0 is the
    // grade, entry 3 the tip, and an empty list means nothing was reported.
    level_test::FakeLevelObject object{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(FlowersTest, EveryPlaceHoldsExactlyOneFlower) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // Seeded before the constructor, which already draws the arrangement and the wanted
        // flower. The fixed seeds make a failing arrangement repeatable.
        gRand.Seed(seed * 104729u);
        CDialogFlowers d("dlgFlowers", kFlowersId, nullptr, nullptr, nullptr);
        ASSERT_EQ(d.GetFlowers().size(), 3u);
        std::set<int32_t> places;
        for (const cFlowerItem& f : d.GetFlowers()) {
            places.insert(f.x);
            // Placed by its top: 100 plus half its height.
            EXPECT_EQ(f.y, 140);
        }
        // Three flowers and three different x values together prove a permutation: two flowers
        // sharing a place would collapse in the set and leave only two entries.
        EXPECT_EQ(places, (std::set<int32_t>{500, 650, 800}));
        EXPECT_GE(d.GetWanted(), 0);
        EXPECT_LT(d.GetWanted(), 3);
    }
}

TEST_F(FlowersTest, TheRightPickEarnsTheFullTip) {
    QueueRequest(kMiniFlowers, &object);
    CDialogFlowers* d = Open(AddCustomer("cat", 2));
    EXPECT_EQ(d->GetGrade(0), 2);
    // Pointing at a wrong flower lowers the portrait from its starting grade of 2 to 1; no pick
    // has been made yet.
    Move(*d, Flower(*d, Other(*d)).x, Flower(*d, Other(*d)).y);
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 1);
    ClickFlower(*d, d->GetWanted());
    // The click settles result and reward at once, without an Update; only the flower's animation
    // is still to run.
    EXPECT_EQ(d->GetResult(), 1);
    EXPECT_EQ(d->GetReward(0), 20);
    EXPECT_EQ(Flower(*d, d->GetWanted()).state, cFlowerItem::kPickedRight);
    // The base waits for the picked flower's 500 ms before its verdict.
    Run(*d, 50);
    EXPECT_FALSE(d->ResultsSet());
    // At 10 ms an update, 50 updates are exactly the 500 ms. By the 52nd the flower has reached
    // its final state and the base has reacted to it.
    Run(*d, 2);
    EXPECT_EQ(Flower(*d, d->GetWanted()).state, cFlowerItem::kRightDone);
    EXPECT_TRUE(d->ResultsSet());
    ASSERT_GT(RunUntilClosed(*d, kFlowersId), 0);
    EXPECT_EQ(object.service[0], 4);
    // The best grade raises mood level 2 by one, and the tip of 20 is multiplied by that: 3 x 20 =
    // 60.
    EXPECT_EQ(object.service[3], (2 + 1) * 20);
}

TEST_F(FlowersTest, AWrongPickEndsTheGameWithoutATip) {
    QueueRequest(kMiniFlowers, &object);
    CDialogFlowers* d = Open(AddCustomer("cat", 2));
    const int32_t other = Other(*d);
    ClickFlower(*d, other);
    EXPECT_EQ(d->GetResult(), -1);
    // GetPicked points into the board's own flower list, so comparing addresses identifies the
    // flower.
    EXPECT_EQ(d->GetPicked(), &Flower(*d, other));
    // One pick only: the wanted flower is no longer taken.
    ClickFlower(*d, d->GetWanted());
    EXPECT_EQ(Flower(*d, d->GetWanted()).state, cFlowerItem::kIdle);
    Run(*d, 52);
    EXPECT_EQ(Flower(*d, other).state, cFlowerItem::kWrongDone);
    ASSERT_GT(RunUntilClosed(*d, kFlowersId), 0);
    EXPECT_EQ(object.service[0], 0);
    // A poor game at mood level 2: (2 - 1) x 0.
    EXPECT_EQ(object.service[3], 0);
}

TEST_F(FlowersTest, TheLastFlowerPointedAtStaysChosenAndAClickAnywherePicksIt) {
    CDialogFlowers* d = Open(AddCustomer("cat", 1));
    // A click before any flower has been pointed at does nothing.
    Click(*d, 100, 700);
    EXPECT_EQ(d->GetResult(), 0);
    EXPECT_EQ(d->GetHovered(), nullptr);
    const cFlowerItem& wanted = Flower(*d, d->GetWanted());
    // The bottom edge belongs to the box: 140 + 40.
    Move(*d, wanted.x, wanted.y + 40);
    EXPECT_EQ(d->GetHovered(), &wanted);
    // With y at 140 the box ends at 180, so 181 is outside it. The hover stays all the same,
    // because leaving a flower does not clear it.
    Move(*d, wanted.x, wanted.y + 41);
    EXPECT_EQ(d->GetHovered(), &wanted);
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 3);
    // The same empty spot that did nothing at the start now picks the wanted flower, since that
    // one is still hovered.
    Click(*d, 100, 700);
    EXPECT_EQ(d->GetResult(), 1);
}

TEST_F(FlowersTest, AForcedEndBeforeThePickMarksTheCustomerWrong) {
    QueueRequest(kMiniFlowers, &object);
    CDialogFlowers* d = Open(AddCustomer("cat", 2));
    // The wanted flower is hovered on purpose: without the forced end the grade would be 3 and the
    // click on empty space below would pick it.
    Move(*d, Flower(*d, d->GetWanted()).x, Flower(*d, d->GetWanted()).y);
    d->ForceFinish();
    EXPECT_EQ(d->GetGrade(0), 0);
    Click(*d, 100, 700);
    EXPECT_EQ(d->GetResult(), 0);
    // The customers go while the board is still open, so closing must not depend on them.
    level->customers.clear();
    owned.clear();
    ASSERT_GT(RunUntilClosed(*d, kFlowersId), 0);
    EXPECT_TRUE(object.service.empty());
}

TEST_F(FlowersTest, DrawingTheShakingDoesNotTouchTheWorldsGenerator) {
    CDialogFlowers* d = Open(AddCustomer("cat", 1));
    // A pick is made first so that the drawing happens while its animation runs. If drawing took
    // numbers from the world's generator, the count of drawn frames would change later random
    // outcomes.
    ClickFlower(*d, Other(*d));
    ExpectDrawingLeavesTheWorldsGenerator(*d);
}

TEST_F(FlowersTest, FlowerListsAreCutToWhatCanBePicked) {
    // Too many sections: the rest are left out.
    Rewrite("data/mini/flowers.ini", FlowersIni(40));
    auto* proto = dynamic_cast<cFlowersProto*>(FindProtoByName("mini_flowers"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->flowers.size(), size_t(cFlowersProto::kMaxFlowers));
    EXPECT_NE(messages.find("left out"), std::string::npos);

    // A flower whose picture does not load is left out; the others keep their places.
    messages.clear();
    // Removed before the rewrite, so that reading the list again meets the missing picture.
    services.images.erase("DATA\\MINI\\FLOWERS\\flower1");
    Rewrite("data/mini/flowers.ini", FlowersIni(3));
    proto = dynamic_cast<cFlowersProto*>(FindProtoByName("mini_flowers"));
    ASSERT_EQ(proto->flowers.size(), 2u);
    // Of the places 500, 650 and 800 the middle one is dropped. The list closes up, so index 1 is
    // now the former third flower, still at its own x.
    EXPECT_EQ(proto->flowers[1].x, 800);
    EXPECT_NE(messages.find("[1]"), std::string::npos);
    EXPECT_TRUE(proto->IsPlayable());

    // No flower at all: the board is refused.
    Rewrite("data/mini/flowers.ini", FlowersIni(0));
    proto = dynamic_cast<cFlowersProto*>(FindProtoByName("mini_flowers"));
    // Either outcome is accepted here, no prototype or one that is not playable; the factory must
    // refuse the board in both cases.
    EXPECT_FALSE(proto != nullptr && proto->IsPlayable());
    EXPECT_NE(messages.find("no flower"), std::string::npos);
    EXPECT_EQ(FromFactory(kMiniFlowers, "dlgFlowers", kFlowersId), nullptr);
}

TEST_F(FlowersTest, TheLevelOpensEachOfTheThreeBoards) {
    struct Case {
        int type;
        const char* layout;
        int32_t id;
        // A reference is enough, as type_info objects live until the program ends.
        const std::type_info& board;
    };
    const Case cases[] = {{kMiniCookies, "dlgCookies", kCookiesId, typeid(CDialogCookies)},
                          {kMiniFishtank, "dlgFishtank", kFishtankId, typeid(CDialogFishtank)},
                          {kMiniFlowers, "dlgFlowers", kFlowersId, typeid(CDialogFlowers)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::unique_ptr<CBaseDialog> dialog = FromFactory(c.type, c.layout, c.id, 0, AddCustomer("cat", 1));
        ASSERT_NE(dialog, nullptr);
        // typeid on a reference to a polymorphic class gives the type of the object itself, so
        // this tells the boards apart although the factory returns the base class.
        const CBaseDialog& opened = *dialog;
        EXPECT_EQ(typeid(opened), c.board);
    }
}
