#pragma once
// Progress of one goal during play: what has been counted, what has arrived at the counter
// (completion tests the arrivals), the goal's timer and the runs of events meeting each
// emotion. Thread rule: main thread only.
#include <string>
#include <vector>

class Graphics;
struct cLevelStats;
struct cTaskGoal;

enum GoalStatus : int { kGoalRunning = 0, kGoalDone = 1, kGoalFailed = 2 };

struct cGoalProgress {
    int status = kGoalRunning;
    int timerMs = -1;  // -1: no time limit
    int count = 0;
    int shown = 0;
    int target = 0;
    cTaskGoal* goal = nullptr;
    int x = 0, y = 0;
    int streakGood = 0, streakHappy = 0, streakNoBad = 0, streakAny = 0;
    int lastIndex = 0;

    // One event of the goal's kind with the service grade (0..4, 2 plain) and the mood flag
    // (-1, 0, 1); true when it counted.
    bool CountEvent(int grade, int happy);
    // A chain of length was awarded (combo goals only); true when it counted.
    bool CountComboEvent(int length, int grade, int happy);
    // Once per running tick: +1 just done, -1 just failed, 0 otherwise.
    int Update(const cLevelStats& stats);
    // Clears the four emotion runs.
    void ResetStreaks() { streakGood = streakHappy = streakNoBad = streakAny = 0; }

    // The compact counter of the level's goal panel.
    static void Draw(cTaskGoal& goal, Graphics& g, int x, int y, int shown, int timer, int alpha, int state,
                     const std::vector<std::string>& customerKinds);
};
