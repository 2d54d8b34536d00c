#include "game/proto/MinigameGrading.h"

#include <gtest/gtest.h>

#include <string>

namespace mg = minigame_grading;

namespace {

TEST(MinigameGradingTest, GradesFollowMistakesPicksAndFolds) {
    struct MistakeCase {
        int32_t mistakes, grade, perfectReward, reward, result;
    };
    for (const MistakeCase& c : {MistakeCase{0, 3, 5, 5, 1}, MistakeCase{1, 2, 5, 0, -1}, MistakeCase{2, 1, 5, 0, -1},
                                 MistakeCase{9, 1, 5, 0, -1}, MistakeCase{0, 3, 0, 0, 1}}) {
        SCOPED_TRACE(c.mistakes);
        EXPECT_EQ(mg::GradeForMistakes(c.mistakes), c.grade);
        const mg::BoardVerdict verdict = mg::VerdictAfterMistakes(c.mistakes, c.perfectReward);
        EXPECT_EQ(verdict.grade, c.grade);
        EXPECT_EQ(verdict.reward, c.reward);
        EXPECT_EQ(verdict.result, c.result);
    }
    EXPECT_EQ(mg::GradeForChoice(true), 3);
    EXPECT_EQ(mg::GradeForChoice(false), 1);
    const mg::BoardVerdict right = mg::VerdictOfPick(true, 4), wrong = mg::VerdictOfPick(false, 4);
    EXPECT_EQ(right.grade, 3);
    EXPECT_EQ(right.reward, 4);
    EXPECT_EQ(right.result, 1);
    EXPECT_EQ(wrong.grade, 1);
    EXPECT_EQ(wrong.reward, 0);
    EXPECT_EQ(wrong.result, -1);

    // Folding: a clean step and no mistake is good; fewer clean steps than mistakes is bad.
    struct FoldCase {
        int32_t cleanSteps, mistakes, grade;
    };
    for (const FoldCase& c : {FoldCase{1, 0, 3}, FoldCase{4, 0, 3}, FoldCase{0, 0, 2}, FoldCase{2, 1, 2},
                              FoldCase{1, 1, 2}, FoldCase{0, 1, 1}, FoldCase{1, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.cleanSteps << " clean, " << c.mistakes << " mistakes");
        EXPECT_EQ(mg::FoldingGrade(c.cleanSteps, c.mistakes), c.grade);
    }
}

TEST(MinigameGradingTest, MoneyAndTipBubbleFollowGradeAndMood) {
    struct Case {
        int32_t grade, reward, moodLevel, money;
        const char* bubble;
    };
    for (const Case& c : {
             Case{0, 3, 4, 9, ""},          // failed: the mood counts one heart less, no bubble
             Case{1, 3, 4, 9, ""},          // below 2 alike
             Case{2, 3, 4, 12, "3"},        // fair: the mood as it is, the bare reward
             Case{3, 3, 4, 15, "3 x 5"},    // good: one heart more, reward times the hearts
             Case{4, 2, 5, 12, "2 x 6"},    // marked right
             Case{4, 0, 5, 0, ""},          // no reward, no bubble
             Case{2, 0, 3, 0, ""},
             Case{3, 1, 0, 1, "1 x 1"},     // an unhappy customer still tips the reward once
         }) {
        SCOPED_TRACE(testing::Message() << "grade " << c.grade << ", reward " << c.reward << ", mood "
                                        << c.moodLevel);
        EXPECT_EQ(mg::CustomerReward(c.moodLevel, c.grade, c.reward), c.money);
        EXPECT_EQ(mg::TipBubbleText(c.grade, c.reward, c.moodLevel), c.bubble);
    }
    EXPECT_EQ(mg::MoodBonusForGrade(1), -1);
    EXPECT_EQ(mg::MoodBonusForGrade(2), 0);
    EXPECT_EQ(mg::MoodBonusForGrade(3), 1);
}

}  // namespace
