// Goal progress: counting events by emotion and the per-tick goal test.
#include "game/level/cGoalProgress.h"

#include "game/level/LevelWords.h"
#include "game/level/cLevelStats.h"
#include "game/level/cLevelTask.h"

// Each emotion has its own run, and an event below the wanted level sets that run back to 0. The
// goal counts when the run reaches combo: with combo 3, three fitting events in a row add 1 and
// the run starts over. A combo of 0 or 1 counts each fitting event.
bool cGoalProgress::CountEvent(int grade, int happy) {
    int* streak = nullptr;
    switch (goal->emotion) {
        case kEmotionAny: streak = &streakAny; break;
        case kEmotionNoBad:
            if (grade < 2) return (streakNoBad = 0), false;
            streak = &streakNoBad;
            break;
        case kEmotionGood:
            if (grade < 3) return (streakGood = 0), false;
            streak = &streakGood;
            break;
        case kEmotionHappy:
            if (happy < 1) return (streakHappy = 0), false;
            streak = &streakHappy;
            break;
        default: return false;
    }
    *streak += 1;
    if (*streak < goal->combo) return false;
    count += 1;
    *streak = 0;
    return true;
}

bool cGoalProgress::CountComboEvent(int length, int grade, int happy) {
    if (goal->type != kGoalCombo) return false;
    // A combo below 2 accepts a chain of 2 or longer; otherwise the length must match, so combo 4
    // ignores a chain of 5.
    if (goal->combo < 2 ? length < 2 : length != goal->combo) return false;
    bool counts = false;
    switch (goal->emotion) {
        case kEmotionAny: counts = true; streakAny = 0; break;
        case kEmotionNoBad: counts = grade >= 2; streakNoBad = 0; break;
        case kEmotionGood: counts = grade >= 3; streakGood = 0; break;
        case kEmotionHappy: counts = happy >= 1; streakHappy = 0; break;
        default: break;
    }
    if (counts) count += 1;
    return counts;
}

int cGoalProgress::Update(const cLevelStats& stats) {
    // A settled goal stays settled, so +1 or -1 is returned once.
    if (status != kGoalRunning) return 0;
    if (timerMs != -1) timerMs = timerMs > 10 ? timerMs - 10 : 0;
    if (goal->type == kGoalScore) count = shown = stats.scoreTotal;
    if (goal->type == kGoalNotLoose) {
        count = shown = stats.badReactions;
        if (stats.badReactions > 0) {
            status = kGoalFailed;
            return -1;
        }
        if (timerMs == 0) {
            status = kGoalDone;
            return 1;
        }
        return 0;
    }
    // Tested before the timer, so a target reached on the very last step still counts as done.
    if (shown >= target) {
        status = kGoalDone;
        return 1;
    }
    if (timerMs == 0) {
        status = kGoalFailed;
        return -1;
    }
    return 0;
}
