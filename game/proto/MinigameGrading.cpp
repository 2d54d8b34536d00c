/*
 * Turns the outcome of a minigame into a grade, a reward and the text of a tip. A board's end
 * yields a verdict; its grade then shifts the customer's mood level, and the sum multiplies the
 * reward. Nothing is stored between calls.
 */
#include "game/proto/MinigameGrading.h"

#include "game/util/GameUtils.h"

namespace minigame_grading {

int32_t GradeForMistakes(int32_t mistakes) { return mistakes == 0 ? 3 : (mistakes == 1 ? 2 : 1); }

int32_t GradeForChoice(bool right) { return right ? 3 : 1; }

// No steps and no mistakes give 2, one clean step without mistakes gives 3, and one clean step
// with two mistakes gives 1.
int32_t FoldingGrade(int32_t cleanSteps, int32_t mistakes) {
    return cleanSteps >= 1 && mistakes == 0 ? 3 : (cleanSteps < mistakes ? 1 : 2);
}

BoardVerdict VerdictAfterMistakes(int32_t mistakes, int32_t perfectReward) {
    BoardVerdict verdict;
    verdict.grade = GradeForMistakes(mistakes);
    verdict.reward = mistakes == 0 ? perfectReward : 0;
    verdict.result = mistakes == 0 ? 1 : -1;
    return verdict;
}

BoardVerdict VerdictOfPick(bool right, int32_t rightReward) {
    BoardVerdict verdict;
    verdict.grade = GradeForChoice(right);
    verdict.reward = right ? rightReward : 0;
    verdict.result = right ? 1 : -1;
    return verdict;
}

int32_t MoodBonusForGrade(int32_t grade) { return grade < 2 ? -1 : (grade == 2 ? 0 : 1); }

// Mood 3, grade 3 and reward 10 bring (3 + 1) x 10 = 40, which the tip shows as "10 x 4". At mood
// 1 a grade of 1 brings 0.
int32_t CustomerReward(int32_t moodLevel, int32_t grade, int32_t reward) {
    return (moodLevel + MoodBonusForGrade(grade)) * reward;
}

std::string TipBubbleText(int32_t grade, int32_t reward, int32_t moodLevel) {
    if (reward == 0 || grade < 2) return std::string();
    const std::string text =
        grade == 2 ? FormatShortText("%d", reward) : FormatShortText("%d x %d", reward, moodLevel + 1);
    return text.substr(0, 32);
}

}  // namespace minigame_grading
