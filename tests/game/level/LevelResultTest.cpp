// The level's result in the profile, and the trophy rules.
#include <gtest/gtest.h>

#include "game/level/LevelResult.h"
#include "gui/data/ProfileRecords.h"

// Applies finished levels to a profile and checks what ApplyLevelResult leaves in it, then queries
// the rules that read that state. A result goes in as a goal level and a score; the score is kept
// for the level played and added to money and total score, while a goal level of 0 leaves the
// player on the same level. IsGameFinished, IsLastLevelWon and EarnedTrophies only get the
// profile, so what they answer depends on the fields set or applied before the call.
TEST(LevelResultTest, AdvancesOnlyWithAGoalLevel) {
    sProfile p;
    p.currentEpisode = 1;
    p.currentLevel = 4;
    p.money = 50;
    p.totalScore = 1000;
    ApplyLevelResult(p, 0, 300);
    EXPECT_EQ(p.currentLevel, 4);
    EXPECT_EQ(p.GetLevelScore(1, 4), 300);
    EXPECT_EQ(p.GetLevelRating(1, 4), 1);
    EXPECT_EQ(p.money, 350);
    EXPECT_EQ(p.totalScore, 1300u);
    EXPECT_EQ(p.lastResult, 0);
    EXPECT_EQ(p.lastEpisode, 1);
    EXPECT_EQ(p.lastLevel, 4);

    // The stored rating is the goal level plus one: 0 gave 1 above, and 2 gives 3 here.
    // ratingTotal grows by the goal level itself, from 0 to 2, and previousRatingTotal keeps the
    // value from before this result.
    ApplyLevelResult(p, 2, 500);
    EXPECT_EQ(p.currentLevel, 5);
    EXPECT_EQ(p.GetLevelRating(1, 4), 3);
    EXPECT_EQ(p.ratingTotal, 2);
    EXPECT_EQ(p.previousRatingTotal, 0);
    EXPECT_GE(p.furthestLevel, 5u);
}

TEST(LevelResultTest, EpisodeEndsAndTheLastLevel) {
    sProfile p;
    p.currentEpisode = 0;
    p.currentLevel = 9;
    ApplyLevelResult(p, 1, 10);
    EXPECT_EQ(p.currentEpisode, 1);
    EXPECT_EQ(p.currentLevel, 0);

    sProfile last;
    last.currentEpisode = 3;
    last.currentLevel = 9;
    EXPECT_TRUE(IsGameFinished(last));
    ApplyLevelResult(last, 3, 10);
    EXPECT_EQ(last.currentEpisode, 3);
    EXPECT_EQ(last.currentLevel, 9);
}

TEST(LevelResultTest, GradePointsAndRatingCaps) {
    sProfile p;
    p.gradePoints = 18;
    p.episodeUnlockCount = 4;
    // 79 plus a goal level of 3 would be 82, but the total stops at 80.
    p.ratingTotal = 79;
    ApplyLevelResult(p, 3, 0);
    EXPECT_EQ(p.gradePoints, 0);
    EXPECT_EQ(p.episodeUnlockCount, 4);
    EXPECT_EQ(p.ratingTotal, 80);
    EXPECT_EQ(p.previousRatingTotal, 79);
    p.gradePoints = 19;
    p.episodeUnlockCount = 1;
    ApplyLevelResult(p, 1, 0);
    EXPECT_EQ(p.episodeUnlockCount, 2);
}

TEST(LevelResultTest, TrophyRules) {
    sProfile p;
    EXPECT_TRUE(EarnedTrophies(p, 2).empty());
    EXPECT_EQ(EarnedTrophies(p, 5), (std::vector<int>{8, 5}));
    // With flag 8 set, trophy 8 is no longer reported. The expected vectors also fix the order of
    // the trophies.
    p.SetFlag(8, 1);
    p.perfectTeaCount = 50;
    p.customersServed = 500;
    EXPECT_EQ(EarnedTrophies(p, 3), (std::vector<int>{11, 10}));
}

// The game ends when the result just applied won the last level of the last episode; the
// profile stays on that level.
TEST(LevelResultTest, OnlyAWonLastLevelEndsTheGame) {
    struct Case {
        int episode, level, goalLevel;
        bool ends;
    };
    const Case cases[] = {{3, 9, 1, true}, {3, 9, 3, true}, {3, 9, 0, false}, {3, 8, 3, false}, {2, 9, 3, false}};
    for (const Case& c : cases) {
        sProfile p;
        p.currentEpisode = c.episode;
        p.currentLevel = c.level;
        p.episodeUnlockCount = 4;
        ApplyLevelResult(p, c.goalLevel, 100);
        EXPECT_EQ(IsLastLevelWon(p), c.ends) << c.episode << "-" << c.level << " goal level " << c.goalLevel;
        if (c.ends) {
            EXPECT_EQ(p.currentEpisode, 3);
            EXPECT_EQ(p.currentLevel, 9);
        }
    }
}
