#pragma once
// The level's goals as a whole: building their progress records, feeding them the level's
// events, and the goal-driven choices of arriving customers and wishes. Each event function
// returns the goal records that counted, so the level can fly an item to their counters.
// Thread rule: main thread only.
#include <vector>

#include "game/level/cGoalProgress.h"

struct cLevelTask;
class cActionTable;
class cGameAction;
struct sRand;

// One record per goal of the task: counters spread over the goal panel (x from 520, 330 wide).
std::vector<cGoalProgress> BuildGoalProgress(cLevelTask& task);

// Goal events (grade 0..4 with 2 plain; happy -1, 0, 1).
std::vector<int> CountCustomerServed(std::vector<cGoalProgress>& goals, int kind, int grade, int happy,
                                     std::vector<int>* simCustomerHits = nullptr);
std::vector<int> CountCombo(std::vector<cGoalProgress>& goals, int length, int grade, int happy);
std::vector<int> CountDishServed(std::vector<cGoalProgress>& goals, int dish, int grade, int happy);
std::vector<int> CountOrderServed(std::vector<cGoalProgress>& goals, int wishKind, int grade, int happy);
std::vector<int> CountGroupServed(std::vector<cGoalProgress>& goals, int gradeA, int gradeB, int happyA,
                                  int happyB);
std::vector<int> CountDance(std::vector<cGoalProgress>& goals, int happy);

// Largest (target - count) x 100 / target over running goals of the type, plus 20; 0 when none.
// sim_customer goals whose index is not below kindCount are left out (kindCount < 0: no limit).
int GoalNeed(const std::vector<cGoalProgress>& goals, int type, int kindCount = -1);
// One of those goals picked by those weights (null when none).
cGoalProgress* PickGoalOfType(std::vector<cGoalProgress>& goals, int type, sRand& rand, int kindCount = -1);
// The same over running order goals whose wish kind's action has a level in low..high.
int OrderGoalNeed(const std::vector<cGoalProgress>& goals, const cActionTable& actions, int low, int high);
cGameAction* PickOrderGoalAction(std::vector<cGoalProgress>& goals, const cActionTable& actions, int low, int high,
                                 sRand& rand);

// True when no goal is still running.
bool AllGoalsSettled(const std::vector<cGoalProgress>& goals);
