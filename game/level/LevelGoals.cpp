// The level's goals: progress records, events, goal-driven choices.
#include "game/level/LevelGoals.h"

#include "game/level/LevelWords.h"
#include "game/level/cActionTable.h"
#include "game/level/cLevelTask.h"
#include "gui/math/GameRandom.h"

// Turns a task's goals into progress records, feeds level events to them and weighs the unmet ones
// when a customer or wish is to be chosen. The records come from BuildGoalProgress and point into
// task.goals, so that vector must stay in place while they are in use. The count functions pass an
// event to the running records and return the positions of those that counted. The need and pick
// functions share their eligibility tests and weights, so both look at the same goals.
std::vector<cGoalProgress> BuildGoalProgress(cLevelTask& task) {
    std::vector<cGoalProgress> records;
    const int n = int(task.goals.size());
    if (n == 0) return records;
    // Integer division drops the remainder. Three goals get 110 columns each, with centres at 575,
    // 685 and 795.
    const int width = 330 / n;
    for (int i = 0; i < n; ++i) {
        cGoalProgress p;
        p.x = 520 + width / 2 + i * width;
        p.y = 730;
        p.target = task.goals[size_t(i)].count;
        p.timerMs = task.goals[size_t(i)].timeMs >= 1 ? task.goals[size_t(i)].timeMs : -1;
        p.goal = &task.goals[size_t(i)];
        records.push_back(p);
    }
    return records;
}

namespace {

bool Running(const cGoalProgress& p, int type) { return p.status == kGoalRunning && p.goal->type == type; }

// The indexed goals (sim_customer, food, order): a change of index breaks every run.
bool CountIndexed(cGoalProgress& p, int index, int goalIndex, int grade, int happy) {
    // Events for other indexes matter too: for a goal on index 3, the sequence 3, 5, 3 starts the
    // run over at the last event, because lastIndex is updated even when the index is not the
    // goal's.
    if (index != p.lastIndex) p.ResetStreaks();
    p.lastIndex = index;
    return index == goalIndex && p.CountEvent(grade, happy);
}

}  // namespace

std::vector<int> CountCustomerServed(std::vector<cGoalProgress>& goals, int kind, int grade, int happy,
                                     std::vector<int>* simCustomerHits) {
    std::vector<int> hits;
    for (size_t i = 0; i < goals.size(); ++i) {
        cGoalProgress& p = goals[i];
        // The two type tests exclude each other, so a record enters hits at most once per
        // customer.
        if (Running(p, kGoalCustomer) && p.CountEvent(grade, happy)) hits.push_back(int(i));
        if (Running(p, kGoalSimCustomer) && CountIndexed(p, kind, p.goal->index, grade, happy)) {
            hits.push_back(int(i));
            if (simCustomerHits) simCustomerHits->push_back(int(i));
        }
    }
    return hits;
}

// No goal type is tested here: CountComboEvent is called on every running goal and its result
// alone decides whether the goal is a hit.
std::vector<int> CountCombo(std::vector<cGoalProgress>& goals, int length, int grade, int happy) {
    std::vector<int> hits;
    for (size_t i = 0; i < goals.size(); ++i)
        if (goals[i].status == kGoalRunning && goals[i].CountComboEvent(length, grade, happy)) hits.push_back(int(i));
    return hits;
}

std::vector<int> CountDishServed(std::vector<cGoalProgress>& goals, int dish, int grade, int happy) {
    std::vector<int> hits;
    for (size_t i = 0; i < goals.size(); ++i)
        if (Running(goals[i], kGoalFood) && CountIndexed(goals[i], dish, goals[i].goal->index, grade, happy))
            hits.push_back(int(i));
    return hits;
}

std::vector<int> CountOrderServed(std::vector<cGoalProgress>& goals, int wishKind, int grade, int happy) {
    std::vector<int> hits;
    for (size_t i = 0; i < goals.size(); ++i) {
        cGoalProgress& p = goals[i];
        if (!Running(p, kGoalOrder)) continue;
        // Taking a dish back again is eating too.
        const int kind = wishKind == kWishFoodBack && p.goal->index == kWishFood ? kWishFood : wishKind;
        // The mapped kind is also what lastIndex remembers, so a dish followed by a take-back does
        // not break the run of a food goal.
        if (CountIndexed(p, kind, p.goal->index, grade, happy)) hits.push_back(int(i));
    }
    return hits;
}

std::vector<int> CountGroupServed(std::vector<cGoalProgress>& goals, int gradeA, int gradeB, int happyA,
                                  int happyB) {
    // One unhappy side makes the pair unhappy, and both must be happy for a happy pair; 1 and 0
    // give 0.
    const int happy = (happyA < 0 || happyB < 0) ? -1 : (happyA > 0 && happyB > 0) ? 1 : 0;
    // The pair is graded by its weaker side and ends at 3: grades 4 and 3 give 3, 4 and 2 give 2,
    // 4 and 1 give 1.
    const int grade = (gradeA > 2 && gradeB > 2) ? 3 : (gradeA < 2 || gradeB < 2) ? 1 : 2;
    std::vector<int> hits;
    for (size_t i = 0; i < goals.size(); ++i)
        if (Running(goals[i], kGoalGroup) && goals[i].CountEvent(grade, happy)) hits.push_back(int(i));
    return hits;
}

std::vector<int> CountDance(std::vector<cGoalProgress>& goals, int happy) {
    std::vector<int> hits;
    for (size_t i = 0; i < goals.size(); ++i) {
        cGoalProgress& p = goals[i];
        if (!Running(p, kGoalDance)) continue;
        // Only goals asking for kEmotionHappy look at the mood; for the others each dance counts.
        if (p.goal->emotion == kEmotionHappy) {
            if (happy <= 0) {
                p.streakHappy = 0;
                continue;
            }
            p.streakHappy += 1;
            // With combo 3, the third happy dance in a row adds one to count and starts a new run;
            // with combo 0 or 1 each happy dance counts.
            if (p.streakHappy < p.goal->combo) continue;
            p.streakHappy = 0;
        }
        p.count += 1;
        hits.push_back(int(i));
    }
    return hits;
}

namespace {

// A running goal still short of its target. Its weight may round to 0 (1 short of 1000):
// it takes no share of the draw, but it is one of the goals drawn from.
bool Unmet(const cGoalProgress& p) { return p.status == kGoalRunning && p.count < p.target && p.target > 0; }

// The missing share in percent, rounded down: 3 done of 8 gives 62. Unmet has ruled out a zero
// target before the division, and the 64-bit product keeps the factor 100 from overflowing.
int Weight(const cGoalProgress& p) {
    if (!Unmet(p)) return 0;
    return int((int64_t(p.target) - p.count) * 100 / p.target);
}

bool Eligible(const cGoalProgress& p, int type, int kindCount) {
    if (p.goal->type != type) return false;
    if (type == kGoalSimCustomer && kindCount >= 0 && (p.goal->index < 0 || p.goal->index >= kindCount)) return false;
    return Unmet(p);
}

// The 20 is added only if some weight is above 0. A goal 1 short of 1000 weighs 0 and so reports
// no need, although PickOf can still return it.
template <typename Pred>
int NeedOf(const std::vector<cGoalProgress>& goals, Pred eligible) {
    int best = 0;
    for (const cGoalProgress& p : goals)
        if (eligible(p) && Weight(p) > best) best = Weight(p);
    return best > 0 ? best + 20 : 0;
}

template <typename Pred>
cGoalProgress* PickOf(std::vector<cGoalProgress>& goals, Pred eligible, sRand& rand) {
    std::vector<cGoalProgress*> picks;
    int sum = 0;
    for (cGoalProgress& p : goals)
        if (eligible(p)) {
            picks.push_back(&p);
            sum += Weight(p);
        }
    if (picks.empty()) return nullptr;
    // A single candidate is returned without a draw, so the random generator does not advance, and
    // a weight of 0 does not matter.
    if (picks.size() == 1) return picks[0];
    const int r = rand.Next(sum);
    int running = 0;
    // Walks the cumulative weights: with 50 and 30, an r up to 50 picks the first goal and a
    // larger one the second.
    for (cGoalProgress* p : picks) {
        running += Weight(*p);
        if (running >= r) return p;
    }
    return picks.back();
}

// FindActionByKind returns the first action of a kind, so if several share it, only the first
// one's level is tested.
bool OrderEligible(const cGoalProgress& p, const cActionTable& actions, int low, int high) {
    if (p.goal->type != kGoalOrder || !Unmet(p)) return false;
    const cGameAction* a = actions.FindActionByKind(p.goal->index);
    return a && a->level >= low && a->level <= high;
}

}  // namespace

int GoalNeed(const std::vector<cGoalProgress>& goals, int type, int kindCount) {
    return NeedOf(goals, [&](const cGoalProgress& p) { return Eligible(p, type, kindCount); });
}

cGoalProgress* PickGoalOfType(std::vector<cGoalProgress>& goals, int type, sRand& rand, int kindCount) {
    return PickOf(goals, [&](const cGoalProgress& p) { return Eligible(p, type, kindCount); }, rand);
}

int OrderGoalNeed(const std::vector<cGoalProgress>& goals, const cActionTable& actions, int low, int high) {
    return NeedOf(goals, [&](const cGoalProgress& p) { return OrderEligible(p, actions, low, high); });
}

cGameAction* PickOrderGoalAction(std::vector<cGoalProgress>& goals, const cActionTable& actions, int low, int high,
                                 sRand& rand) {
    cGoalProgress* p =
        PickOf(goals, [&](const cGoalProgress& g) { return OrderEligible(g, actions, low, high); }, rand);
    // This repeats the lookup made in OrderEligible, so a picked goal leads to the very action
    // whose level was tested.
    return p ? actions.FindActionByKind(p->goal->index) : nullptr;
}

// An empty list counts as settled.
bool AllGoalsSettled(const std::vector<cGoalProgress>& goals) {
    for (const cGoalProgress& p : goals)
        if (p.status == kGoalRunning) return false;
    return true;
}
