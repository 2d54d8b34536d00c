// The skewer board: the order, putting pieces at their places, wrong clicks and the pause,
// the grades shown while hovering, the count of wanted pieces and refused files.
#include "game/proto/cShashlikProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogShashlik.h"
#include "tests/shell/minigames/StepBoardsFixture.h"

using namespace minigame_test;

namespace {

// Opens the skewer board on small test data with a fixed order and plays it by clicks at known
// source positions. A click puts a piece at the nearest open place that wants its ingredient or
// counts a mistake, which holds the board for a while. The tests advance time by ticks to cross
// the ends of the shake, the hold and the landing. Where a request is queued before the board
// opens, running it until it closes delivers the grade and tip to the fake level object.
constexpr int32_t kShashlikId = 126;
constexpr int32_t kTomato = 0, kOnion = 1, kMeat = 3;

struct ShashlikTest : StepBoardsTest {
    // SetOrder replaces the order the constructor drew at random, before the board is shown, so a
    // test knows which clicks are right. By default the meat is wanted at places 1 and 3 and the
    // tomato at 2.
    CDialogShashlik* Open(cCustomer* first, std::vector<int32_t> order = {kMeat, kTomato, kMeat}) {
        auto* d = new CDialogShashlik("dlgShashlik", kShashlikId, first, nullptr, nullptr);
        d->SetOrder(std::move(order));
        return Show(d);
    }
    // Sources are centred at (540 + 100 i, 480).
    static void ClickSource(CDialogShashlik& d, int32_t ingredient) { Click(d, 540 + 100 * ingredient, 480); }
    level_test::FakeLevelObject object{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(ShashlikTest, TheBoardIsReadAndTheWantedCountIsKeptInItsRange) {
    auto* proto = dynamic_cast<cShashlikProto*>(FindProtoByName("mini_shashlik"));
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->IsPlayable());
    EXPECT_EQ(proto->taskCount, 3);
    // This is 40 left of the centre 540 + 100 * 3 = 840 that ClickSource uses for the meat.
    EXPECT_EQ(proto->ingredients[kMeat].x, 800);
    EXPECT_EQ(proto->mainX, 950.0f);
    EXPECT_EQ(proto->taskScale, 0.5f);

    struct CountCase {
        const char* num;
        int32_t count;
        bool message;
    };
    // The count is held in 1 to 8 and a message naming num is left when it had to be changed: 8
    // passes silently, while 9 becomes 8 with a message.
    const CountCase counts[] = {{"0", 1, true}, {"-3", 1, true}, {"8", 8, false}, {"9", 8, true}, {"", 1, true}};
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.num);
        dir.WriteFile("data/mini/count.ini", std::string("[task]\nnum=") + c.num + "\n[tomato]\nsrc=DATA\\MINI\\SHASHLIK\\tomato_src.tga\n");
        FreeIniCache();
        cShashlikProto counted;
        counted.Load("data\\mini\\count.ini", 0.0f, 1.0f);
        EXPECT_EQ(counted.taskCount, c.count);
        EXPECT_EQ(counted.Problem().find("num") != std::string::npos, c.message);
        // Three sources without pictures: nothing could be clicked.
        EXPECT_FALSE(counted.IsPlayable());
    }

    // The order: as many ingredients as wanted, drawn from the world's generator.
    CDialogShashlik drawn("dlgShashlik", kShashlikId, nullptr, nullptr, nullptr);
    // No SetOrder here, so this is the constructor's own draw, as long as taskCount.
    ASSERT_EQ(drawn.GetOrder().size(), 3u);
    for (int32_t k : drawn.GetOrder()) {
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 3);
    }

    // A file with a valid count but no sources: the factory gives no board instead of one that
    // cannot be played.
    dir.WriteFile("data/mini/shashlik.ini", "[task]\nnum=3\n");
    ReloadPrototypes();
    EXPECT_EQ(FromFactory(kMiniShashlik, "dlgShashlik", kShashlikId), nullptr);
}

TEST_F(ShashlikTest, EachPieceGoesWhereItsIngredientIsWantedNext) {
    QueueRequest(kMiniShashlik, &object);
    CDialogShashlik* d = Open(AddCustomer("cat", 2));
    // Places count from 1, so 0 is free to mean that the ingredient is not wanted any more, or
    // never was, as with the onion.
    EXPECT_EQ(d->NextWantedPlace(kMeat), 1);
    EXPECT_EQ(d->NextWantedPlace(kOnion), 0);
    ClickSource(*d, kMeat);
    ClickSource(*d, kMeat);
    EXPECT_EQ(d->NextWantedPlace(kMeat), 0);
    // The two meats took places 1 and 3, so the tomato fills the gap between them. Pieces need not
    // be added in order of place.
    ClickSource(*d, kTomato);
    ASSERT_EQ(d->GetSkewer().size(), 3u);
    // Sorted by place; each place one piece width and gap further left of 950.
    const int32_t ingredients[3] = {kMeat, kTomato, kMeat};
    for (int32_t i = 0; i < 3; ++i) {
        const cSkewerPiece& piece = d->GetSkewer()[size_t(i)];
        EXPECT_EQ(piece.place, i + 1);
        EXPECT_EQ(piece.ingredient, ingredients[i]);
        EXPECT_EQ(piece.x, 950.0f - 50.0f * float(i + 1));
        EXPECT_EQ(piece.y, 350.0f);
        EXPECT_EQ(piece.state, cSkewerPiece::kLanding);
    }
    // The result and reward are settled by the last click, while the three pieces are still
    // landing.
    EXPECT_EQ(d->GetResult(), 1);
    EXPECT_EQ(d->GetReward(0), 20);
    EXPECT_EQ(d->GetGrade(0), 3);
    // A full skewer takes no more clicks, even before the game has ended.
    ClickSource(*d, kOnion);
    // The onion is not in the order, so a click that still counted would have shown here as a
    // mistake.
    EXPECT_EQ(d->GetMistakes(), 0);
    ASSERT_GT(RunUntilClosed(*d, kShashlikId), 0);
    // A flawless grade 3 reaches the level as 4, and the tip is the reward 20 times mood level 2
    // plus one: 60.
    EXPECT_EQ(object.service, (std::vector<int>{4, -1, 3, 60}));
    EXPECT_EQ(profile.perfectShashlikCount, 1);
}

TEST_F(ShashlikTest, AnIngredientNoLongerWantedShakesAndHoldsTheBoard) {
    CDialogShashlik* d = Open(AddCustomer("cat", 1));
    ClickSource(*d, kMeat);
    ClickSource(*d, kMeat);
    ClickSource(*d, kMeat);
    EXPECT_EQ(d->GetMistakes(), 1);
    EXPECT_EQ(d->GetSkewer().size(), 2u);
    EXPECT_TRUE(d->IsPaused());
    EXPECT_EQ(d->GetSources()[kMeat].state, cSkewerPiece::kShaking);
    // The shake ends on the 40th tick but the hold on the 61st, so the source looks idle for a
    // while before clicks count again.
    Tick(*d, 39);
    EXPECT_EQ(d->GetSources()[kMeat].state, cSkewerPiece::kShaking);
    Tick(*d, 1);
    EXPECT_EQ(d->GetSources()[kMeat].state, cSkewerPiece::kIdle);
    // Clicks are held for a little more than 600 ms.
    Tick(*d, 20);
    ClickSource(*d, kTomato);
    EXPECT_TRUE(d->GetSkewer().size() == 2u && d->IsPaused());
    Tick(*d, 1);
    EXPECT_FALSE(d->IsPaused());
    ClickSource(*d, kTomato);
    EXPECT_EQ(d->GetSkewer().size(), 3u);
    // One mistake spoils the result for good: the skewer is complete, yet there is no reward.
    EXPECT_EQ(d->GetResult(), -1);
    EXPECT_EQ(d->GetReward(0), 0);
    EXPECT_EQ(d->GetGrade(0), 2);
}

TEST_F(ShashlikTest, TwoMistakesEndPoorlyAndThePortraitsShowTheGradeSoFarWhileHovering) {
    QueueRequest(kMiniShashlik, &object);
    CDialogShashlik* d = Open(AddCustomer("cat", 1));
    // The grade before anything is hovered is 2, so the 3 below can only come from the hover.
    EXPECT_EQ(d->GetGrade(0), 2);
    // Any source shows the grade earned so far, also one not wanted.
    Move(*d, 540 + 100 * kOnion, 480);
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 3);
    // Beside the sources.
    Click(*d, 300, 100);
    EXPECT_EQ(d->GetMistakes(), 1);
    Tick(*d, 61);
    Move(*d, 540 + 100 * kMeat, 480);
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 2);
    ClickSource(*d, kOnion);
    EXPECT_EQ(d->GetMistakes(), 2);
    Tick(*d, 61);
    Move(*d, 540 + 100 * kMeat, 480);
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 1);
    // Off the sources the portraits keep the last grade.
    Move(*d, 10, 10);
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 1);
    ClickSource(*d, kMeat);
    ClickSource(*d, kTomato);
    ClickSource(*d, kMeat);
    // The pieces can still be completed after two mistakes, but grade 1 reaches the level as 0,
    // without coins.
    EXPECT_EQ(d->GetResult(), -1);
    ASSERT_GT(RunUntilClosed(*d, kShashlikId), 0);
    EXPECT_EQ(object.service, (std::vector<int>{0, -1, 1, 0}));
}

TEST_F(ShashlikTest, TheResultWaitsForThePiecesToLandAndDrawingLeavesTheWorldsGeneratorAlone) {
    CDialogShashlik* d = Open(AddCustomer("cat", 1), {kOnion});
    Click(*d, 300, 100);
    ExpectDrawingLeavesTheWorldsGenerator(*d, 5);
    Tick(*d, 61);
    ClickSource(*d, kOnion);
    d->Update();
    EXPECT_TRUE(d->IsPlayOver());
    // The play is over at once, but the results wait for the landing: one update and 19 ticks are
    // too few, and the next tick sets them.
    EXPECT_FALSE(d->ResultsSet());
    Tick(*d, 19);
    EXPECT_FALSE(d->ResultsSet());
    Tick(*d, 1);
    EXPECT_TRUE(d->ResultsSet());
    EXPECT_EQ(d->GetGrade(0), 2);
}
