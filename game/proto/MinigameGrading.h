#pragma once
// The minigames' grading and reward rules, as plain numbers: the grade a board shows while it
// is played and when it ends, the money a served customer brings, and the text of the tip
// bubble over the customer. Grades are the portraits (0 very bad .. 4 very good).
// Thread rule: any thread (pure functions).
#include <cstdint>
#include <string>

namespace minigame_grading {

// A board's grade after its mistakes: none 3, one 2, more 1.
int32_t GradeForMistakes(int32_t mistakes);
// The grade a board previews while the player points at a choice: 3 right, 1 wrong.
int32_t GradeForChoice(bool right);
// The origami board's grade: 3 with a clean step and no mistake, 1 with fewer clean steps
// than mistakes, 2 otherwise.
int32_t FoldingGrade(int32_t cleanSteps, int32_t mistakes);

// A board played to its end: the grade of both customers, the first customer's reward (the
// perfect reward only without a mistake) and the board's result (1 perfect, -1 otherwise).
struct BoardVerdict {
    int32_t grade = 1;
    int32_t reward = 0;
    int32_t result = -1;
};
BoardVerdict VerdictAfterMistakes(int32_t mistakes, int32_t perfectReward);
// A board that ends with one pick: right earns the reward and grade 3, wrong nothing and 1.
BoardVerdict VerdictOfPick(bool right, int32_t rightReward);

// What the mood level counts for with a final grade: -1 below 2, 0 at 2, +1 above.
int32_t MoodBonusForGrade(int32_t grade);
// The money one customer brings: (mood level + bonus) x reward.
int32_t CustomerReward(int32_t moodLevel, int32_t grade, int32_t reward);
// The tip bubble's text for a final grade: none without a reward or below grade 2, the reward
// at grade 2, "reward x (mood level + 1)" above; at most 32 characters.
std::string TipBubbleText(int32_t grade, int32_t reward, int32_t moodLevel);

}  // namespace minigame_grading
