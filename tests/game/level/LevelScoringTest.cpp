// Score damping and chain bonuses.
#include <gtest/gtest.h>

#include "game/level/LevelScoring.h"

TEST(LevelScoringTest, DampingTable) {
    struct Case {
        int gain, score, cap0, cap1, result;
    };
    const Case cases[] = {
        {100, 1500, 1000, 2000, 29},  // round((1 - sqrt(0.5)) x 100)
        {100, 2000, 1000, 2000, 0},
        {100, 2500, 1000, 2000, 0},
        {100, 1000, 1000, 2000, 100},  // not above cap0 yet
        {100, 1001, 1000, 2000, 97},
        {100, 1500, 0, 2000, 100},     // cap0 0: off
        {100, 1500, 1000, 0, 100},     // cap1 0: off
        {0, 1500, 1000, 2000, 0},
        {-5, 1500, 1000, 2000, -5},    // losses are never damped
        {1, 1250, 1000, 2000, 0},      // 0.5 rounds to even
        {3, 1250, 1000, 2000, 2},      // 1.5 rounds to even
        {5, 1250, 1000, 2000, 2},      // 2.5 rounds to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(DampScoreGain(c.gain, c.score, c.cap0, c.cap1), c.result)
            << c.gain << " at " << c.score << " caps " << c.cap0 << "/" << c.cap1;
}

TEST(LevelScoringTest, ChainBonus) {
    EXPECT_EQ(ChainBonus(1, 10), 0);
    EXPECT_EQ(ChainBonus(5, 10), 20);
    EXPECT_EQ(ChainBonus(2, 15), 15);
    EXPECT_EQ(ChainBonus(3, 10), 14);  // sqrt(2) x 10
    EXPECT_EQ(ChainBonus(0, 10), 0);
}
