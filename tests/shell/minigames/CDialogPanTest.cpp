// The pancake board: the order and the row, picking the missing topping, wrong clicks and
// their pause, the grades shown while hovering, and presses after the right pick.
#include <algorithm>

#include "game/proto/cPanProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogPan.h"
#include "tests/shell/minigames/StepBoardsFixture.h"

using namespace minigame_test;

namespace {

constexpr int32_t kPanId = 122;

// Boards open with one customer and gRand as the fixture or the test left it, so a test finds the
// missing topping through GetMissing instead of assuming a position.
struct PanTest : StepBoardsTest {
    CDialogPan* Open(cCustomer* first) { return Show(new CDialogPan("dlgPan", kPanId, first, nullptr, nullptr)); }
    // Aims at the topping's home place in the row, not its current x and y, with the fractions cut
    // off to whole pixels.
    static void ClickTopping(CDialogPan& d, int32_t i) {
        const cPanTopping& t = d.GetToppings()[size_t(i)];
        Click(d, int32_t(t.homeX), int32_t(t.homeY));
    }
    // An offered topping that is not the missing one.
    static int32_t AWrongOne(const CDialogPan& d) { return (d.GetMissing() + 1) % CDialogPan::kOffered; }
    // Receives the result when a queued request is answered. Its service list outlives a single
    // board, so a test that plays several must clear it between them.
    level_test::FakeLevelObject object{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(PanTest, FourOfTheTenToppingsAreOfferedInARowAndThreeStandOnThePancake) {
    for (uint32_t seed : {1u, 77u, 4242u, 99999u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        gRand.Seed(seed);
        CDialogPan* d = Open(AddCustomer("cat", 1));
        const auto order = d->GetOrder();
        // Sorted with no equal neighbours means strictly ascending, so the four kinds differ and
        // checking the first and last against 0 and 9 bounds them all.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_TRUE(std::adjacent_find(order.begin(), order.end()) == order.end());
        EXPECT_GE(order[0], 0);
        EXPECT_LE(order[3], 9);
        // An index into the four offered toppings, not one of the ten kinds; order[missing] would
        // give the kind.
        EXPECT_GE(d->GetMissing(), 0);
        EXPECT_LT(d->GetMissing(), 4);
        EXPECT_GE(d->GetRingOffset(), 0);
        EXPECT_LE(d->GetRingOffset(), 5);
        const float centres[4] = {595.0f, 665.0f, 735.0f, 805.0f};
        for (int32_t i = 0; i < 4; ++i) {
            const cPanTopping& t = d->GetToppings()[size_t(i)];
            EXPECT_EQ(t.kind->index, order[size_t(i)]);
            EXPECT_EQ(t.x, centres[i]);
            EXPECT_EQ(t.y, 600.0f);
        }
        // The ring places are a quarter turn apart on the radius.
        float x0 = 0, y0 = 0, x2 = 0, y2 = 0;
        d->RingPlace(0, x0, y0);
        d->RingPlace(2, x2, y2);
        EXPECT_NEAR(std::hypot(x0 - 700.0f, y0 - 250.0f), 80.0f, 0.01f);
        // Places 0 and 2 are half a turn apart, so they mirror each other across the centre x of
        // 700 and their sum is 1400 whatever the ring offset.
        EXPECT_NEAR(x0 + x2, 1400.0f, 0.01f);
        EXPECT_EQ(d->GetGrade(0), 3);
        services.Flush();
    }
}

// grade is what the board leaves, finalGrade what the customer gets after folding, reward what the
// board sets, and money what the level is told.
struct PanCase {
    const char* name;
    int32_t wrongToppings;  // wrong toppings clicked first
    int32_t emptyClicks;    // clicks beside the row, each during the pause of the one before
    int32_t grade, finalGrade, reward, money;
};

// Each mistake takes one from a grade of 3, and folding turns 3, 2, 1 into 4, 2, 0. Only a
// faultless pick sets a reward: (2 + 1) x 20 = 60. Later picks set 0, so mood has nothing to
// multiply.
TEST_F(PanTest, ThePickIsGradedByTheMistakesBeforeIt) {
    // The customer's mood level is 2.
    const PanCase cases[] = {
        {"first time", 0, 0, 3, 4, 20, 60},
        {"after a wrong topping", 1, 0, 2, 2, 0, 0},
        {"after an empty click", 0, 1, 2, 2, 0, 0},
        {"after two mistakes", 1, 1, 1, 0, 0, 0},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.name);
        QueueRequest(kMiniPan, &object);
        CDialogPan* d = Open(AddCustomer("cat", 2));
        for (int i = 0; i < c.wrongToppings; ++i) ClickTopping(*d, AWrongOne(*d));
        for (int i = 0; i < c.emptyClicks; ++i) Click(*d, 100, 50);
        // Clicks during the pause still count here: in the last case the empty click follows the
        // wrong topping with no Tick between, giving 1 + 1 = 2.
        EXPECT_EQ(d->GetMistakes(), c.wrongToppings + c.emptyClicks);
        // One update more than the 50 of the pause, since the board ignores picks as choices until
        // it is back in kChoosing.
        Tick(*d, 51);
        EXPECT_EQ(d->GetPhase(), CDialogPan::kChoosing);
        ClickTopping(*d, d->GetMissing());
        // The right topping picked after a mistake still gives -1; 1 is kept for a pick without
        // mistakes.
        EXPECT_EQ(d->GetResult(), c.grade == 3 ? 1 : -1);
        EXPECT_EQ(d->GetReward(0), c.reward);
        EXPECT_EQ(d->GetGrade(0), c.grade);
        EXPECT_EQ(d->GetPhase(), CDialogPan::kToppingOnItsWay);
        // It lands on its free place of the ring.
        Tick(*d, 15);
        float x = 0, y = 0;
        d->RingPlace(d->GetMissing(), x, y);
        // Compared exactly, so the flight must end on the very values RingPlace returns, not
        // merely close to them.
        EXPECT_EQ(d->GetToppings()[size_t(d->GetMissing())].x, x);
        EXPECT_EQ(d->GetToppings()[size_t(d->GetMissing())].y, y);
        ASSERT_GT(RunUntilClosed(*d, kPanId), 0);
        // The third number is the second grade. With no second customer it stays unfolded, so two
        // mistakes report 0, -1, 1, 0.
        EXPECT_EQ(object.service, (std::vector<int>{c.finalGrade, -1, c.grade, c.money}));
        object.service.clear();
        services.Flush();
    }
}

TEST_F(PanTest, AWrongClickShowsTheMarkForHalfASecondAndHoverWaits) {
    CDialogPan* d = Open(AddCustomer("cat", 1));
    const int32_t wrong = AWrongOne(*d);
    ClickTopping(*d, wrong);
    EXPECT_EQ(d->GetToppings()[size_t(wrong)].state, cPanTopping::kShaking);
    EXPECT_EQ(d->GetPhase(), CDialogPan::kWrongPause);
    // No hover during the pause.
    const cPanTopping& missing = d->GetToppings()[size_t(d->GetMissing())];
    Move(*d, int32_t(missing.x), int32_t(missing.y));
    // The hover stays on the clicked topping although the pointer has moved to another.
    EXPECT_EQ(d->GetHovered(), wrong);
    Tick(*d, 50);
    EXPECT_EQ(d->GetPhase(), CDialogPan::kWrongPause);
    // The shake is over within the 50 updates, while the pause needs one more.
    EXPECT_EQ(d->GetToppings()[size_t(wrong)].state, cPanTopping::kInRow);
    Tick(*d, 1);
    EXPECT_EQ(d->GetPhase(), CDialogPan::kChoosing);
    Move(*d, int32_t(missing.x), int32_t(missing.y));
    EXPECT_EQ(d->GetHovered(), d->GetMissing());
}

TEST_F(PanTest, ThePortraitsShowWhetherTheHoveredToppingIsTheMissingOne) {
    CDialogPan* d = Open(AddCustomer("cat", 1));
    EXPECT_EQ(d->GetGrade(0), 3);
    const cPanTopping& wrong = d->GetToppings()[size_t(AWrongOne(*d))];
    Move(*d, int32_t(wrong.x), int32_t(wrong.y));
    d->Update();
    // Hovering only previews the grade: it drops to 1 without a mistake being made and returns to
    // 3 over the missing topping.
    EXPECT_EQ(d->GetGrade(0), 1);
    const cPanTopping& missing = d->GetToppings()[size_t(d->GetMissing())];
    // The hit box: the row picture round the centre, right and bottom edges outside.
    Move(*d, int32_t(missing.x) + 30, int32_t(missing.y));
    // Toppings stand 70 apart and reach less than 30 to the right, so this point lies in the gap
    // between two.
    EXPECT_NE(d->GetHovered(), d->GetMissing());
    Move(*d, int32_t(missing.x) + 29, int32_t(missing.y) + 19);
    d->Update();
    EXPECT_EQ(d->GetHovered(), d->GetMissing());
    EXPECT_EQ(d->GetGrade(0), 3);
}

TEST_F(PanTest, APressAfterTheRightPickChangesNothingAndTheDishIsPresentedToItsEnd) {
    QueueRequest(kMiniPan, &object);
    CDialogPan* d = Open(AddCustomer("cat", 1));
    ClickTopping(*d, d->GetMissing());
    // Before the next update has ended the game.
    EXPECT_FALSE(d->IsPlayOver());
    // In kChoosing both of these clicks would be mistakes. No Tick runs in between, so the phase
    // alone has to turn them away.
    Click(*d, 100, 50);
    ClickTopping(*d, AWrongOne(*d));
    EXPECT_EQ(d->GetMistakes(), 0);
    EXPECT_EQ(d->GetPhase(), CDialogPan::kToppingOnItsWay);
    EXPECT_EQ(d->GetResult(), 1);
    ASSERT_GT(RunUntilClosed(*d, kPanId, 400), 0);
    EXPECT_EQ(object.service[0], 4);
}

TEST_F(PanTest, DrawingLeavesTheWorldsGeneratorAlone) {
    CDialogPan* d = Open(AddCustomer("cat", 1));
    // Puts the board into its wrong pause with a topping shaking, so the drawing check covers that
    // state too.
    ClickTopping(*d, AWrongOne(*d));
    ExpectDrawingLeavesTheWorldsGenerator(*d, 5);
}

TEST_F(PanTest, ABoardWithoutToppingPicturesIsRefused) {
    // The file has only its main section, with no topping entries. It must be written before the
    // reload that reads it.
    dir.WriteFile("data/mini/pan.ini", "[main]\nradius=1e30\nstep=nan\n");
    ReloadPrototypes();
    auto* proto = dynamic_cast<cPanProto*>(FindProtoByName("mini_pan"));
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->IsPlayable());
    EXPECT_NE(proto->Problem().find("apple"), std::string::npos);
    // 1e30 is a finite float and nan is no number at all, yet both load as 0, so neither reaches
    // the ring's geometry.
    EXPECT_EQ(proto->radius, 0.0f);
    EXPECT_EQ(proto->step, 0.0f);
    EXPECT_EQ(FromFactory(kMiniPan, "dlgPan", kPanId), nullptr);
}
