// The cook: what he cooks first for given prepared counts and plate requests, how long a dish
// takes, the counter and the requests of tables that leave.
#include "game/stations/cCook.h"

#include <gtest/gtest.h>

#include "tests/game/stations/StationTestSupport.h"

using station_test::StationFixture;

namespace {

class CookTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        StartLevel();
        cook = Make<cCook>("cook", "");
        ASSERT_NE(cook, nullptr);
        game->cook = cook;
    }
    void SetPrepared(std::initializer_list<int> counts) {
        int i = 0;
        for (int c : counts) PreparedDishCounts[i++] = uint8_t(c);
    }
    int TotalProduced() const {
        int n = 0;
        for (int d = 0; d < kCookDishCount; ++d) n += cook->GetProduced(d);
        return n;
    }
    // Runs until the next dish is finished and returns it; -1 when nothing is finished within
    // three dishes' time.
    int NextFinishedDish() {
        int before[kCookDishCount];
        for (int d = 0; d < kCookDishCount; ++d) before[d] = cook->GetProduced(d);
        for (int tick = 0; tick < 3 * 760; ++tick) {
            cook->Update();
            for (int d = 0; d < kCookDishCount; ++d)
                if (cook->GetProduced(d) > before[d]) return d;
        }
        return -1;
    }

    cCook* cook = nullptr;
};

TEST_F(CookTest, WithNothingToCookHeIdlesNowAndThenTheLongerWay) {
    bool sawLongIdle = false;
    for (int tick = 0; tick < 3000; ++tick) {
        cook->Update();
        ASSERT_NE(cook->GetState(), kCookStateCooking) << tick;
        sawLongIdle = sawLongIdle || cook->GetState() == kCookStateIdle1;
    }
    EXPECT_TRUE(sawLongIdle);
    EXPECT_EQ(cook->GetCookingDish(), -1);
    EXPECT_EQ(TotalProduced(), 0);
    EXPECT_EQ(Played(station_test::kSoundCookWork), 0);
}

TEST_F(CookTest, PreparedDishesAreCookedFewestFirstAndATakenPlateIsCookedAgain) {
    SetPrepared({2, 0, 1, 0, 0, 0});
    EXPECT_EQ(NextFinishedDish(), 0);
    EXPECT_EQ(NextFinishedDish(), 2);
    EXPECT_EQ(NextFinishedDish(), 0);
    EXPECT_EQ(NextFinishedDish(), -1);  // all kept ready
    EXPECT_EQ(TotalProduced(), 3);
    EXPECT_EQ(cook->GetState(), kCookStateIdle0);

    // A waiter takes the plate of dish 2: the stack shrinks and dish 2 is cooked again.
    cook->ClaimDish(2);
    EXPECT_EQ(cook->ReadyCount(2), 0);
    cook->TakeDish(nullptr, 2);
    EXPECT_EQ(TotalProduced(), 2);
    EXPECT_EQ(cook->GetClaimed(2), 0);
    EXPECT_EQ(NextFinishedDish(), 2);
    EXPECT_EQ(TotalProduced(), 3);
}

TEST_F(CookTest, RequestsForPreparedDishesGoFirstOthersAfterThePreparedOnes) {
    SetPrepared({1, 1, 0, 0, 0, 0});
    cObject tableA, tableB;
    cook->AddPlateRequest(&tableA, 3);  // not prepared
    cook->AddPlateRequest(&tableB, 1);  // prepared
    EXPECT_EQ(NextFinishedDish(), 1);
    EXPECT_TRUE(cook->IsPlateRequestDone(&tableB, 1));
    EXPECT_FALSE(cook->IsPlateRequestDone(&tableA, 3));
    // The request's plate is not free for anyone else.
    EXPECT_EQ(cook->ReadyCount(1), 0);
    EXPECT_EQ(NextFinishedDish(), 0);
    EXPECT_EQ(NextFinishedDish(), 3);
    EXPECT_TRUE(cook->IsPlateRequestDone(&tableA, 3));
    EXPECT_EQ(cook->ReadyCount(0), 1);

    // The waiter takes table B's plate: its request goes with it.
    cook->ClaimDish(1);
    cook->TakeDish(&tableB, 1);
    EXPECT_FALSE(cook->IsPlateRequestDone(&tableB, 1));
    EXPECT_EQ(cook->GetPlateRequests().size(), 1u);
}

TEST_F(CookTest, ADishTakesSevenAndAHalfSecondsWithItsProgressAndSounds) {
    SetPrepared({0, 0, 0, 0, 1, 0});
    cook->Update();  // starts cooking
    EXPECT_EQ(cook->GetState(), kCookStateCooking);
    EXPECT_EQ(Played(station_test::kSoundCookWork), 1);
    for (int i = 0; i < 375; ++i) cook->Update();
    EXPECT_EQ(cook->GetCookingDish(), 4);
    EXPECT_EQ(cook->GetDishProgress(4), 512);
    EXPECT_EQ(cook->GetDishProgress(3), 0);
    for (int i = 0; i < 374; ++i) cook->Update();
    EXPECT_EQ(cook->GetProduced(4), 0);
    EXPECT_EQ(Played(station_test::kSoundFood), 0);
    cook->Update();
    EXPECT_EQ(cook->GetProduced(4), 1);
    EXPECT_EQ(cook->GetState(), kCookStateIdle0);
    EXPECT_EQ(Played(station_test::kSoundFood), 1);
    // A finished plate on the counter shows full progress until a waiter claims it.
    EXPECT_EQ(cook->GetDishProgress(4), 1024);
    cook->ClaimDish(4);
    EXPECT_EQ(cook->GetDishProgress(4), 0);
}

TEST_F(CookTest, APausedLevelOrNoLevelGivesHimNoWork) {
    SetPrepared({1, 0, 0, 0, 0, 0});
    game->levelPaused = 1;
    EXPECT_FALSE(cook->HasWork());
    game->levelPaused = 0;
    EXPECT_TRUE(cook->HasWork());
    game.reset();
    EXPECT_FALSE(cook->HasWork());
}

TEST_F(CookTest, ATableThatLeavesLosesItsRequests) {
    cObject* table = new cObject();
    cObject stays;
    cook->AddPlateRequest(table, 2);
    cook->AddPlateRequest(&stays, 2);
    for (int i = 0; i < 10; ++i) cook->Update();
    EXPECT_EQ(cook->GetRequestObject(), table);
    table->Kill();
    cook->PruneDeadLinks();
    delete table;
    ASSERT_EQ(cook->GetPlateRequests().size(), 1u);
    EXPECT_EQ(cook->GetPlateRequests()[0].object, &stays);
    EXPECT_EQ(cook->GetRequestObject(), nullptr);
    // The dish under way is finished for the request that is left.
    EXPECT_EQ(NextFinishedDish(), 2);
    EXPECT_TRUE(cook->IsPlateRequestDone(&stays, 2));
}

TEST_F(CookTest, DishesOutsideTheMenuAreIgnored) {
    for (int dish : {-1, 6, 1000}) {
        cook->AddPlateRequest(nullptr, dish);
        cook->ClaimDish(dish);
        cook->TakeDish(nullptr, dish);
        EXPECT_EQ(cook->ReadyCount(dish), 0) << dish;
        EXPECT_EQ(cook->GetDishProgress(dish), 0) << dish;
        EXPECT_FALSE(cook->IsPlateRequestDone(nullptr, dish)) << dish;
    }
    EXPECT_TRUE(cook->GetPlateRequests().empty());
    EXPECT_FALSE(cook->HasWork());
}

}  // namespace
