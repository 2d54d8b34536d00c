// The fish tank board played by mouse: stocking, swimming and turning, catching the wanted
// fish, mistakes, the grades and tips, forced ends and the board's data limits.
#include "game/proto/cFishtankProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogFishtank.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/minigames/BoardFixture.h"

using namespace minigame_test;

namespace {

// Plays the fish tank board by mouse, with gRand seeded where a test depends on which fish are
// stocked. The constructor fills the tank and sets one slot on the bag; its kind decides which
// fish are right. ClickFish looks for an uncovered fish through ClickPoint, updating the board
// until one appears, and a right catch needs 25 updates of 10 ms to land before the result is set.
// Movement tests pass a copied fish to UpdateFish instead, so they control its place and speed
// exactly.
struct FishtankTest : BoardTest {
    CDialogFishtank* Open(cCustomer* first, cCustomer* second = nullptr) {
        return Show(new CDialogFishtank("dlgFishtank", kFishtankId, first, second, nullptr));
    }
    // A point that takes the fish (no fish drawn over it there), or false.
    static bool ClickPoint(const CDialogFishtank& d, const cTankFish& fish, int32_t& x, int32_t& y) {
        // Tries a grid of points inside the fish's box. For a fish 80 wide at x 500, whose left
        // offset is -40, the first column is 500 - 40 + 80 x 0.1 = 468.
        for (float fy = 0.2f; fy < 0.9f; fy += 0.1f)
            for (float fx = 0.1f; fx < 0.95f; fx += 0.1f) {
                x = int32_t(fish.x + fish.left + fish.width * fx);
                y = int32_t(fish.y + fish.top + fish.height * fy);
                // Compares addresses, so the fish must be a reference into this board's own list;
                // a copy would never match.
                if (d.FishAt(float(x), float(y)) == &fish) return true;
            }
        // x and y now hold the last point tried, so callers may use them only after true.
        return false;
    }
    // Clicks a swimming fish of the wanted kind (or of another kind); waits for one that is
    // not covered.
    static void ClickFish(CDialogFishtank& d, bool wanted) {
        // Up to 500 updates, or five seconds of swimming, for the fish to drift apart.
        for (int tries = 0; tries < 500; ++tries) {
            for (const cTankFish& fish : d.GetFish()) {
                int32_t x = 0, y = 0;
                if (fish.IsFlying() || d.IsWantedKind(fish.kind) != wanted || !ClickPoint(d, fish, x, y)) continue;
                Click(d, x, y);
                // Leaves the loop at once, as one call stands for one click.
                return;
            }
            d.Update();
        }
        // FAIL leaves only this helper; the calling test goes on and fails at its later checks
        // too.
        FAIL() << "no fish to click";
    }
    // at() throws if the board has no slot, instead of reading past the end.
    static int32_t WantedKind(const CDialogFishtank& d) { return d.GetSpots().at(0).kind; }
    level_test::FakeLevelObject object{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(FishtankTest, TheTankAlwaysHoldsTheWantedKindInsideTheWater) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeded before the board is built, because the constructor draws the fish.
        gRand.Seed(seed * 7919u);
        CDialogFishtank d("dlgFishtank", kFishtankId, nullptr, nullptr, nullptr);
        ASSERT_EQ(d.GetFish().size(), 5u);
        ASSERT_EQ(d.GetSpots().size(), 1u);
        // The slot sits on the bag at (600, 500) + (75, 100).
        EXPECT_EQ(d.GetSpots()[0].x, 675);
        EXPECT_EQ(d.GetSpots()[0].y, 600);
        int wantedFish = 0;
        for (const cTankFish& fish : d.GetFish()) {
            wantedFish += fish.kind == WantedKind(d);
            // A fish is 80 wide and 40 high, and 6 more is kept above and below for the bobbing.
            // The centre therefore stays within 440 to 960 across and 76 to 424 down.
            EXPECT_GE(fish.x - 40.0f, 400.0f);
            EXPECT_LE(fish.x + 40.0f, 1000.0f);
            EXPECT_GE(fish.y - 20.0f - 6.0f, 50.0f);
            EXPECT_LE(fish.y + 20.0f + 6.0f, 450.0f);
            EXPECT_GE(fish.bobPeriod, 500);
            EXPECT_LE(fish.bobPeriod, 1000);
        }
        EXPECT_GE(wantedFish, 1) << seed;
    }
}

TEST_F(FishtankTest, APerfectCatchFillsTheBagAndEarnsTheFullTip) {
    QueueRequest(kMiniFishtank, &object);
    CDialogFishtank* d = Open(AddCustomer("cat", 2));
    ClickFish(*d, true);
    EXPECT_EQ(d->GetSpots()[0].state, cFishSpot::kFishComing);
    EXPECT_EQ(d->GetHovered(), nullptr);
    // The catch flies for 250 ms into the slot, then leaves the tank.
    Run(*d, 24);
    // At 240 ms the catch is still in the list and the game undecided; the 25th update completes
    // the flight and changes the slot, the list and the result together.
    EXPECT_EQ(d->GetResult(), 0);
    EXPECT_EQ(d->GetFish().size(), 5u);
    Run(*d, 1);
    EXPECT_EQ(d->GetSpots()[0].state, cFishSpot::kFilled);
    EXPECT_EQ(d->GetFish().size(), 4u);
    EXPECT_EQ(d->GetResult(), 1);
    EXPECT_EQ(d->GetReward(0), 20);
    ASSERT_GT(RunUntilClosed(*d, kFishtankId), 0);
    EXPECT_EQ(object.service[0], 4);
    // The tip of 20 is multiplied by the mood level plus one, giving 60.
    EXPECT_EQ(object.service[3], (2 + 1) * 20);
}

// finalGrade is what the level object receives, on the scale where a perfect game gives 4.
struct MistakeCase {
    int mistakes;
    int finalGrade;
};

TEST_F(FishtankTest, WrongFishCostTheTipAndTheGrade) {
    for (const MistakeCase& c : {MistakeCase{1, 2}, MistakeCase{2, 0}}) {
        SCOPED_TRACE(c.mistakes);
        // A tank may hold only the wanted kind, and then ClickFish would find nothing wrong to
        // click. A probe board shows whether a seed gives another kind.
        for (uint32_t seed = 1; seed < 100; ++seed) {
            // A tank with a fish of another kind to click.
            gRand.Seed(seed);
            CDialogFishtank probe("dlgFishtank", kFishtankId, nullptr, nullptr, nullptr);
            bool other = false;
            for (const cTankFish& fish : probe.GetFish()) other |= fish.kind != WantedKind(probe);
            if (other) {
                // Building the probe used up random draws. Seeding again lets the real board
                // repeat the same tank, provided nothing in between draws from gRand.
                gRand.Seed(seed);
                break;
            }
        }
        level_test::FakeLevelObject customer(kObjCustomer, nullptr);
        QueueRequest(kMiniFishtank, &customer);
        CDialogFishtank* d = Open(AddCustomer("cat", 2));
        for (int m = 0; m < c.mistakes; ++m) {
            ClickFish(*d, false);
            // Unlike a right catch, a wrong click leaves the fish hovered, so its timers can be
            // read here: 50 updates of flinching and 100 of fleeing.
            ASSERT_NE(d->GetHovered(), nullptr);
            EXPECT_EQ(d->GetHovered()->flinchTicks, 50);
            EXPECT_EQ(d->GetHovered()->fleeTicks, 100);
        }
        EXPECT_EQ(d->GetMistakes(), c.mistakes);
        EXPECT_FALSE(d->IsPlayOver());
        ClickFish(*d, true);
        // One update more than the 25 the flight takes.
        Run(*d, 26);
        EXPECT_EQ(d->GetResult(), -1);
        EXPECT_EQ(d->GetReward(0), 0);
        ASSERT_GT(RunUntilClosed(*d, kFishtankId), 0);
        EXPECT_EQ(customer.service[0], c.finalGrade);
        EXPECT_EQ(customer.service[3], 0);
        services.Flush();
    }
}

TEST_F(FishtankTest, AStartledFishSwimsThreeTimesAsFastForOneSecond) {
    CDialogFishtank* d = Open(AddCustomer("cat", 1));
    // A copy, so the changes below leave the tank's own fish alone.
    cTankFish fish = d->GetFish().front();
    fish.x = 900.0f;
    fish.speed = 1.0f;
    fish.direction = -1;
    fish.fleeTicks = 100;
    for (int i = 0; i < 100; ++i) d->UpdateFish(fish);
    // 900 - 100 x 3 = 600. The next update runs at normal speed and moves it by 1. The left bound
    // is far enough away that no turn disturbs the sum.
    EXPECT_FLOAT_EQ(fish.x, 600.0f);
    d->UpdateFish(fish);
    EXPECT_FLOAT_EQ(fish.x, 599.0f);
}

TEST_F(FishtankTest, FishTurnAtTheWaterBounds) {
    CDialogFishtank* d = Open(AddCustomer("cat", 1));
    cTankFish fish = d->GetFish().front();
    fish.speed = 1.0f;
    // Swimming right it turns once its centre plus its whole width (80) passes the right bound.
    fish.direction = 1;
    // The updates reach 919, 920 and 921. At 920 the sum 920 + 80 only touches the bound of 1000,
    // so the turn comes one update later.
    fish.x = 918.0f;
    d->UpdateFish(fish);
    EXPECT_EQ(fish.direction, 1);
    d->UpdateFish(fish);
    EXPECT_EQ(fish.direction, 1);
    d->UpdateFish(fish);
    EXPECT_EQ(fish.direction, -1);  // x 921
    // Swimming left once its left edge passes the left bound (400).
    fish.x = 442.0f;
    d->UpdateFish(fish);
    EXPECT_EQ(fish.direction, -1);
    d->UpdateFish(fish);
    EXPECT_EQ(fish.direction, -1);  // x 440: the left edge on the bound
    d->UpdateFish(fish);
    EXPECT_EQ(fish.direction, 1);
}

TEST_F(FishtankTest, AfterTheCatchLandsClicksChangeNothing) {
    CDialogFishtank* d = Open(AddCustomer("cat", 1));
    ClickFish(*d, true);
    Run(*d, 26);
    ASSERT_TRUE(d->IsPlayOver());
    // The fish left may include the wanted kind or others; clicking either must not count once
    // play is over.
    for (const cTankFish& fish : d->GetFish()) {
        int32_t x = 0, y = 0;
        if (ClickPoint(*d, fish, x, y)) Click(*d, x, y);
    }
    EXPECT_EQ(d->GetMistakes(), 0);
}

TEST_F(FishtankTest, AForcedEndMarksTheCustomerWrong) {
    QueueRequest(kMiniFishtank, &object);
    CDialogFishtank* d = Open(AddCustomer("cat", 2));
    d->ForceFinish();
    EXPECT_EQ(d->GetGrade(0), 0);
    // The customers go away while the board is still open, so its closing steps have to run
    // without them.
    level->customers.clear();
    owned.clear();
    ASSERT_GT(RunUntilClosed(*d, kFishtankId), 0);
    EXPECT_TRUE(object.service.empty());
}

TEST_F(FishtankTest, DrawingTheTremblingDoesNotTouchTheWorldsGenerator) {
    CDialogFishtank* d = Open(AddCustomer("cat", 1));
    // The flinch starts with the wrong click, and no update runs before the drawing, so the
    // trembling is what gets drawn.
    ClickFish(*d, false);
    ExpectDrawingLeavesTheWorldsGenerator(*d);
}

// low and high bound the bob period of the stocked fish; reported tells whether loading must leave
// a message about the period.
struct PeriodCase {
    const char* periods;
    int32_t low, high;
    bool reported;
};

TEST_F(FishtankTest, BobPeriodsAreKeptPositive) {
    // Values under 10, and missing ones, are raised to 10 with a message. A reversed pair is just
    // put in order, so 900 and 100 give 100 to 900 without one.
    const PeriodCase cases[] = {{"period_min=0\nperiod_max=0\n", 10, 10, true},
                                {"period_min=-50\nperiod_max=5\n", 10, 10, true},
                                {"", 10, 10, true},
                                {"period_min=900\nperiod_max=100\n", 100, 900, false}};
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.periods);
        messages.clear();
        Rewrite("data/mini/fishtank.ini", FishtankIni(std::string("ampl_min=2\nampl_max=6\n") + c.periods));
        CDialogFishtank* d = Open(AddCustomer("cat", 1));
        for (const cTankFish& fish : d->GetFish()) {
            EXPECT_GE(fish.bobPeriod, c.low);
            EXPECT_LE(fish.bobPeriod, c.high);
        }
        EXPECT_EQ(messages.find("period") != std::string::npos, c.reported);
        // Three seconds of bobbing, long enough for a bad period to show up as a y that is not
        // finite.
        Run(*d, 300);
        for (const cTankFish& fish : d->GetFish()) EXPECT_TRUE(std::isfinite(fish.y));
        services.Flush();
    }
}

TEST_F(FishtankTest, HostileSpeedsAndAmplitudesReadAsZero) {
    // 1e30 and 1e9 are finite floats, so they test the range limit, while nan and -inf test the
    // check for real numbers.
    Rewrite("data/mini/fishtank.ini",
            FishtankIni("ampl_min=nan\nampl_max=1e30\nspeed_min=-inf\nspeed_max=1e9\nperiod_min=500\n"));
    auto* proto = dynamic_cast<cFishtankProto*>(FindProtoByName("mini_fishtank"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->amplitudeMin, 0.0f);
    EXPECT_EQ(proto->amplitudeMax, 0.0f);
    EXPECT_EQ(proto->speedMin, 0.0f);
    EXPECT_EQ(proto->speedMax, 0.0f);
}

TEST_F(FishtankTest, WithoutWaterInTheLayoutTheFishSwimOverTheBoard) {
    // Has to be set before Reload, which reads the layout again.
    tankHasWater = false;
    Reload();
    CDialogFishtank* d = Open(AddCustomer("cat", 1));
    // With no water sprite the bounds fall back to 1024 x 768. This is reported, but the board
    // stays playable.
    EXPECT_EQ(d->WaterRight(), 1024.0f);
    EXPECT_EQ(d->WaterBottom(), 768.0f);
    EXPECT_NE(messages.find("sprWater"), std::string::npos);
    ClickFish(*d, true);
    Run(*d, 26);
    EXPECT_EQ(d->GetResult(), 1);
}

TEST_F(FishtankTest, ABoardWithAFishThatCannotBeClickedIsNotOpened) {
    services.images.erase("DATA\\MINI\\FISH\\fish2");
    Reload();
    const auto* proto = dynamic_cast<cFishtankProto*>(FindProtoByName("mini_fishtank"));
    // Either outcome is accepted, no prototype or one that cannot be played; the factory must
    // refuse both.
    EXPECT_FALSE(proto != nullptr && proto->IsPlayable());
    EXPECT_EQ(FromFactory(kMiniFishtank, "dlgFishtank", kFishtankId), nullptr);
}

TEST_F(FishtankTest, TheTankHoldsOneWantedFishAndAtMostTwentyFish) {
    struct Case {
        int32_t fish, wanted;
        size_t expectedFish;
    };
    // The fish count is kept between 1 and 20, so -7 gives 1 and 100 gives 20. Whatever number of
    // wanted fish is asked for, there is one slot.
    for (const Case& c : {Case{0, 0, 1}, Case{5, 3, 5}, Case{100, 1, 20}, Case{-7, -1, 1}}) {
        SCOPED_TRACE(c.fish);
        CDialogFishtank d("dlgFishtank", kFishtankId, c.fish, c.wanted, nullptr, nullptr, nullptr);
        EXPECT_EQ(d.GetFish().size(), c.expectedFish);
        ASSERT_EQ(d.GetSpots().size(), 1u);
        // The first fish has the slot's kind, so even a tank with a single fish can be won.
        EXPECT_EQ(d.GetFish().front().kind, d.GetSpots()[0].kind);
    }
}
