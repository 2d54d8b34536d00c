// Arrivals: delays in two phases, same-kind runs, goal-driven kinds and pairs.
#include <gtest/gtest.h>

#include <set>

#include "game/level/cLevelArrivals.h"
#include "game/level/cLevelTask.h"
#include "gui/math/GameRandom.h"

TEST(LevelArrivalsTest, PhasesAlternate) {
    cLevelTask t;
    t.respawnBase = 100;
    t.respawnBase1 = 200;
    t.respawnCount = 2;
    t.respawnCount1 = 3;
    sRand rand;
    cLevelArrivals a;
    a.Init(t, 1, rand);
    std::vector<int> delays{a.respawnTimerMs};
    for (int i = 0; i < 9; ++i) delays.push_back(a.NextRespawnDelay(t, rand));
    EXPECT_EQ(delays, (std::vector<int>{100, 100, 200, 200, 200, 100, 100, 200, 200, 200}));

    t.respawnCount1 = 0;  // one count below 1: phase 0 only
    cLevelArrivals b;
    b.Init(t, 1, rand);
    EXPECT_EQ(b.respawnPhaseCount, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.NextRespawnDelay(t, rand), 100);
}

TEST(LevelArrivalsTest, SameKindRuns) {
    cLevelTask t;
    t.rapidBase = 2;
    t.startIndex = 1;
    sRand rand;
    rand.Seed(7);
    cLevelArrivals a;
    a.Init(t, 3, rand);
    std::vector<int> kinds;
    for (int i = 0; i < 8; ++i) kinds.push_back(a.ChooseKind(t, 3, 0, nullptr, rand));
    ASSERT_EQ(kinds[0], 1);
    for (size_t i = 0; i < kinds.size(); i += 2) {
        EXPECT_EQ(kinds[i], kinds[i + 1]) << i;
        if (i > 0) {
            EXPECT_NE(kinds[i], kinds[i - 1]) << i;
        }
    }
    t.rapidBase = 1;
    cLevelArrivals b;
    b.Init(t, 3, rand);
    int last = b.ChooseKind(t, 3, 0, nullptr, rand);
    for (int i = 0; i < 10; ++i) {
        const int kind = b.ChooseKind(t, 3, 0, nullptr, rand);
        EXPECT_NE(kind, last);
        last = kind;
    }
}

TEST(LevelArrivalsTest, StartKindOutOfRangeIsRandom) {
    cLevelTask t;
    t.startIndex = 7;
    sRand rand;
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        rand.Seed(seed);
        cLevelArrivals a;
        a.Init(t, 3, rand);
        ASSERT_GE(a.lastKind, 0);
        ASSERT_LT(a.lastKind, 3);
        seen.insert(a.lastKind);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(LevelArrivalsTest, GoalDrivenKindAndOneKind) {
    cLevelTask t;
    t.rapidBase = 1;
    sRand rand;
    cLevelArrivals a;
    a.Init(t, 4, rand);
    a.lastKind = 0;
    a.sameKindCount = 0;
    // A need above every roll always picks the goal's kind (unless it repeats the last one).
    EXPECT_EQ(a.ChooseKind(t, 4, 120, [] { return 2; }, rand), 2);
    // A single kind: the kind can only repeat.
    cLevelArrivals one;
    one.Init(t, 1, rand);
    EXPECT_EQ(one.ChooseKind(t, 1, 0, nullptr, rand), 0);
    EXPECT_EQ(one.ChooseKind(t, 1, 0, nullptr, rand), 0);
}

TEST(LevelArrivalsTest, PairKinds) {
    cLevelTask t;
    sRand rand;
    cLevelArrivals a;
    a.lastKind = 1;
    t.pairPercent = 0;
    EXPECT_EQ(a.ChoosePairKind(t, 4, nullptr, rand), -1);
    t.pairPercent = 100;
    t.similarPairPercent = 100;
    EXPECT_EQ(a.ChoosePairKind(t, 4, nullptr, rand), 1);
    t.similarPairPercent = 0;
    // No kind shares a dish: the partner is of the same kind.
    EXPECT_EQ(a.ChoosePairKind(t, 4, [](int, int) { return false; }, rand), 1);
    // Kind 3 shares a dish with kind 1; the search runs upwards from a random start.
    for (int i = 0; i < 20; ++i) {
        const int k = a.ChoosePairKind(t, 4, [](int x, int y) { return x == 1 && y == 3; }, rand);
        EXPECT_TRUE(k == 3 || k == 1);
    }
}
