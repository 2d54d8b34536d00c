// Goal progress: counting by emotion and runs, the per-tick test, goal events and goal needs.
#include <gtest/gtest.h>

#include "game/level/LevelGoals.h"
#include "game/level/LevelWords.h"
#include "game/level/cActionTable.h"
#include "game/level/cLevelStats.h"
#include "game/level/cLevelTask.h"
#include "gui/math/GameRandom.h"

namespace {

// Checks how served customers, orders, groups, chains and dances become goal progress, when a goal
// settles, and how open goals steer the next pick. Goal and TaskWith make a task, and
// BuildGoalProgress turns it into a list of progress entries in the same order. The Count
// functions raise count and return the indices of the goals that rose. Update runs once per tick
// and compares shown, not count, with the target; it returns 1 when a goal is met, -1 when it
// fails and 0 otherwise. The need and pick functions weigh the goals still running by how much of
// their count is left.
cTaskGoal Goal(int type, int count, int combo = 0, int emotion = 0, int index = 0, int timeMs = 0) {
    cTaskGoal g;
    g.type = type;
    g.count = count;
    g.combo = combo;
    g.emotion = emotion;
    g.index = index;
    g.timeMs = timeMs;
    return g;
}

cLevelTask TaskWith(std::vector<cTaskGoal> goals) {
    cLevelTask t;
    t.goals = std::move(goals);
    return t;
}

}  // namespace

// Counters are 110 apart and centred on x 685: one goal sits at 685, three at 575, 685 and 795.
TEST(GoalProgressTest, CountersSpreadOverThePanel) {
    cLevelTask one = TaskWith({Goal(kGoalScore, 10)});
    const auto p1 = BuildGoalProgress(one);
    ASSERT_EQ(p1.size(), 1u);
    EXPECT_EQ(p1[0].x, 685);
    EXPECT_EQ(p1[0].y, 730);
    // A goal with timeMs 0 gets -1 here, which keeps "no timer" apart from a timer that has run
    // down to 0.
    EXPECT_EQ(p1[0].timerMs, -1);
    cLevelTask three = TaskWith({Goal(kGoalScore, 10), Goal(kGoalFood, 2, 0, 0, 0, 5000), Goal(kGoalDance, 1)});
    const auto p3 = BuildGoalProgress(three);
    EXPECT_EQ(p3[0].x, 575);
    EXPECT_EQ(p3[1].x, 685);
    EXPECT_EQ(p3[2].x, 795);
    EXPECT_EQ(p3[1].timerMs, 5000);
    EXPECT_EQ(p3[1].target, 2);
}

// With combo 3, the grades 3, 4, 2, 3, 3, 3 give one point: the 2 ends the first run at two, and
// the last three events complete a new one. Combo 0 and combo 1 both count each fitting event. The
// happy rule looks at the second value and not at the grade, so {4, 0} adds nothing while {0, 1}
// counts.
TEST(GoalProgressTest, EmotionRuns) {
    // grade, happy sequence -> counts after each event
    struct Case {
        int emotion, combo;
        std::vector<std::pair<int, int>> events;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {kEmotionGood, 3, {{3, 0}, {4, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}}, {0, 0, 0, 0, 0, 1}},
        {kEmotionAny, 0, {{0, -1}, {1, 0}}, {1, 2}},
        {kEmotionAny, 1, {{0, -1}}, {1}},
        {kEmotionNoBad, 2, {{2, 0}, {1, 0}, {2, 0}, {2, 0}}, {0, 0, 0, 1}},
        {kEmotionHappy, 1, {{4, 0}, {0, 1}, {0, 1}}, {0, 1, 2}},
        {7, 0, {{4, 1}}, {0}},  // unknown emotion never counts
    };
    for (const Case& c : cases) {
        cTaskGoal g = Goal(kGoalCustomer, 10, c.combo, c.emotion);
        cGoalProgress p;
        // CountEvent reads the emotion and run length through this pointer, so it is set before
        // the first event. The progress is new in each case, so no run carries over.
        p.goal = &g;
        for (size_t i = 0; i < c.events.size(); ++i) {
            p.CountEvent(c.events[i].first, c.events[i].second);
            EXPECT_EQ(p.count, c.counts[i]) << "emotion " << c.emotion << " event " << i;
        }
    }
}

// Kinds 1, 2, 1 leave a run of one, because kind 2 resets it. The next kind 1 makes the run two
// long and gives the first point. The index of the goal comes back both in the result and in
// simHits.
TEST(GoalProgressTest, SimCustomerRunBrokenByAnotherKind) {
    cLevelTask task = TaskWith({Goal(kGoalSimCustomer, 5, 2, kEmotionAny, 1)});
    auto goals = BuildGoalProgress(task);
    for (int kind : {1, 2, 1}) CountCustomerServed(goals, kind, 2, 0);
    EXPECT_EQ(goals[0].count, 0);
    std::vector<int> simHits;
    EXPECT_EQ(CountCustomerServed(goals, 1, 2, 0, &simHits), (std::vector<int>{0}));
    EXPECT_EQ(simHits, (std::vector<int>{0}));
    EXPECT_EQ(goals[0].count, 1);
}

TEST(GoalProgressTest, EventsReachTheirGoalTypes) {
    cLevelTask task = TaskWith({Goal(kGoalOrder, 5, 0, 0, kWishFood), Goal(kGoalGroup, 5, 0, kEmotionGood),
                                Goal(kGoalCombo, 5, 3, kEmotionNoBad)});
    auto goals = BuildGoalProgress(task);
    EXPECT_EQ(CountOrderServed(goals, kWishFoodBack, 2, 0), (std::vector<int>{0}));  // taking back is eating
    // Kind 2 differs from the goal's kWishFood, so no goal index comes back.
    EXPECT_TRUE(CountOrderServed(goals, 2, 2, 0).empty());
    // Group grade: both above 2 is good; one below 2 spoils it.
    EXPECT_EQ(CountGroupServed(goals, 3, 4, 0, 0), (std::vector<int>{1}));
    // A grade of exactly 2 does not spoil the group, but it is not above 2 either, so the pair
    // falls short of good.
    EXPECT_TRUE(CountGroupServed(goals, 3, 2, 1, 1).empty());
    EXPECT_TRUE(CountGroupServed(goals, 4, 1, 1, 1).empty());
    // Combo goals count chains of their length only.
    EXPECT_TRUE(CountCombo(goals, 2, 3, 0).empty());
    // The length fits here but grade 1 is bad. Grade 2 on the next line is enough for a goal that
    // only rules out bad.
    EXPECT_TRUE(CountCombo(goals, 3, 1, 0).empty());
    EXPECT_EQ(CountCombo(goals, 3, 2, 0), (std::vector<int>{2}));
    // For a chain goal combo is the chain length, not a run of events: one chain of 3 scored at
    // once above. With combo 0 the length is open, yet a chain of 1 still does not count.
    cLevelTask anyLength = TaskWith({Goal(kGoalCombo, 5, 0)});
    auto g2 = BuildGoalProgress(anyLength);
    EXPECT_TRUE(CountCombo(g2, 1, 2, 0).empty());
    EXPECT_EQ(CountCombo(g2, 7, 0, -1).size(), 1u);
}

// The two goals treat combo 2 differently. The happy goal needs two happy dances in a row, so 1,
// 0, 1, 1 scores once, on the last dance. The other goal scores on each of the four dances,
// whatever the happy value.
TEST(GoalProgressTest, DanceGoals) {
    cLevelTask task = TaskWith({Goal(kGoalDance, 5, 2, kEmotionHappy), Goal(kGoalDance, 5, 2, kEmotionGood)});
    auto goals = BuildGoalProgress(task);
    EXPECT_EQ(CountDance(goals, 1), (std::vector<int>{1}));
    EXPECT_EQ(CountDance(goals, 0), (std::vector<int>{1}));  // the happy run breaks
    EXPECT_EQ(CountDance(goals, 1), (std::vector<int>{1}));
    EXPECT_EQ(CountDance(goals, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(goals[0].count, 1);
    EXPECT_EQ(goals[1].count, 4);
}

TEST(GoalProgressTest, DoneOnlyWhenTheFlyArrives) {
    cLevelTask task = TaskWith({Goal(kGoalCustomer, 1)});
    auto goals = BuildGoalProgress(task);
    cLevelStats stats;
    CountCustomerServed(goals, 0, 2, 0);
    // count is already 1 here, but shown is still 0, so the goal stays open. Raising shown by hand
    // stands for the fly's arrival.
    EXPECT_EQ(goals[0].Update(stats), 0);
    goals[0].shown += 1;
    EXPECT_EQ(goals[0].Update(stats), 1);
    EXPECT_EQ(goals[0].status, kGoalDone);
    EXPECT_EQ(goals[0].Update(stats), 0);  // settled goals stay quiet
}

// One Update takes 10 ms off a timer. Running out of time fails the food goal, which is unmet, but
// meets the goal of upsetting nobody.
TEST(GoalProgressTest, TimersAndStatistics) {
    cLevelTask task = TaskWith({Goal(kGoalNotLoose, 0, 0, 0, 0, 60000), Goal(kGoalFood, 2, 0, 0, 0, 30),
                                Goal(kGoalScore, 100), Goal(kGoalNotLoose, 0)});
    auto goals = BuildGoalProgress(task);
    cLevelStats stats;
    EXPECT_EQ(goals[1].Update(stats), 0);
    EXPECT_EQ(goals[1].Update(stats), 0);
    EXPECT_EQ(goals[1].Update(stats), -1);  // 30 ms in three ticks
    EXPECT_EQ(goals[1].timerMs, 0);
    stats.scoreTotal = 99;
    EXPECT_EQ(goals[2].Update(stats), 0);
    stats.scoreTotal = 120;
    EXPECT_EQ(goals[2].Update(stats), 1);
    // A score goal takes shown straight from the statistics, so it can pass its target of 100.
    EXPECT_EQ(goals[2].shown, 120);
    stats.scoreTotal = 0;
    // 60000 ms are 6000 ticks: the first 5999 must return 0 and the next one settles the goal.
    for (int tick = 1; tick < 6000; ++tick) ASSERT_EQ(goals[0].Update(stats), 0);
    EXPECT_EQ(goals[0].Update(stats), 1);  // 60000 ms without a bad reaction
    EXPECT_EQ(goals[3].Update(stats), 0);  // without time it waits for the level end
    stats.badReactions = 1;
    EXPECT_EQ(goals[3].Update(stats), -1);
    EXPECT_EQ(goals[3].status, kGoalFailed);
    // Failed goals count as settled too: goals 0 and 2 are met here, 1 and 3 failed. Goal 0 was
    // settled before the bad reaction, so that no longer touches it.
    EXPECT_TRUE(AllGoalsSettled(goals));
}

// A weight is the percentage still to do: 1 of 4 leaves 75, 5 of 10 leaves 50. The needs expected
// here fit the largest weight plus 20, not the sum: 75 + 20 = 95, and 120 once the untouched goal
// of weight 100 joins in. Without a goal of the type the need is 0.
TEST(GoalProgressTest, NeedsAndWeightedPicks) {
    cLevelTask task = TaskWith({Goal(kGoalSimCustomer, 4, 0, 0, 0), Goal(kGoalSimCustomer, 10, 0, 0, 1),
                                Goal(kGoalSimCustomer, 10, 0, 0, 9)});
    auto goals = BuildGoalProgress(task);
    goals[0].count = 1;  // 75
    goals[1].count = 5;  // 50
    EXPECT_EQ(GoalNeed(goals, kGoalSimCustomer, 2), 95);
    EXPECT_EQ(GoalNeed(goals, kGoalFood), 0);
    // The goal for kind 9 is skipped with two kinds, but counts without a kind limit.
    EXPECT_EQ(GoalNeed(goals, kGoalSimCustomer), 120);
    sRand rand;
    int picks[3] = {};
    for (int i = 0; i < 1000; ++i) {
        cGoalProgress* p = PickGoalOfType(goals, kGoalSimCustomer, rand, 2);
        ASSERT_NE(p, nullptr);
        // The pick points into the goals vector itself, so subtracting its start gives the goal's
        // index.
        picks[p - goals.data()] += 1;
    }
    EXPECT_EQ(picks[2], 0);
    EXPECT_GT(picks[0], picks[1]);
    // Weights 75 and 50 give about 600 and 400 picks in 1000, so 250 leaves ample room for chance.
    EXPECT_GT(picks[1], 250);
    // A met goal drops out of the draw. Kind 9 is beyond the limit of two kinds, so goal 0 is the
    // only one left.
    goals[1].status = kGoalDone;
    EXPECT_EQ(PickGoalOfType(goals, kGoalSimCustomer, rand, 2), &goals[0]);
}

// A running goal whose weight rounds to 0 (1 short of 1000) is still one of the goals drawn
// from: with another beside it the pick draws from the world's generator (r = 0 picks it, as
// the first goal whose running sum reaches r), and alone it is returned without a draw.
TEST(GoalProgressTest, AGoalOfWeightZeroIsStillDrawnFrom) {
    struct Case {
        const char* what;
        bool halfRunning;       // goal 1: weight 50 (5 of 10), else met
        bool secondWeightZero;  // goal 2: another of weight 0, else met
        uint32_t seed;
        int picked;             // index into the goals
        uint32_t seedAfter;     // the generator after the pick
    };
    // With r = 11 the running sum is 0 after the first goal and 50 after the second, so the second
    // is picked. The seed afterwards shows whether a number was drawn: it stays 42 when the goal
    // is alone and changes even when both weights are 0.
    const Case cases[] = {
        {"r = 0 picks the goal of weight 0", true, false, 42, 0, 11519557u},
        {"r = 11 passes it", true, false, 12345, 1, 2644521496u},
        {"alone, no draw", false, false, 42, 0, 42u},
        {"two of weight 0: a draw of 0", false, true, 42, 0, 11519557u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cLevelTask task = TaskWith({Goal(kGoalSimCustomer, 1000, 0, 0, 0), Goal(kGoalSimCustomer, 10, 0, 0, 1),
                                    Goal(kGoalSimCustomer, 1000, 0, 0, 1)});
        auto goals = BuildGoalProgress(task);
        goals[0].count = 999;
        goals[1].count = 5;
        goals[2].count = 999;
        if (!c.halfRunning) goals[1].status = kGoalDone;
        if (!c.secondWeightZero) goals[2].status = kGoalDone;
        // A need of 0 does not mean that there is nothing to pick: the goals of weight 0 give no
        // need, yet the pick below still returns one. With the half-done goal running it is 50 +
        // 20 = 70.
        EXPECT_EQ(GoalNeed(goals, kGoalSimCustomer, 2), c.halfRunning ? 70 : 0);
        sRand rand;
        rand.Seed(c.seed);
        EXPECT_EQ(PickGoalOfType(goals, kGoalSimCustomer, rand, 2), &goals[size_t(c.picked)]);
        EXPECT_EQ(rand.seed, c.seedAfter);
    }

    // The order goals' pick draws the same way.
    cActionTable actions;
    // Both kinds get an action of level 1, so both order goals can take part in the draw.
    for (int kind : {2, 5}) {
        cGameAction a;
        a.name = "wish" + std::to_string(kind);
        a.kind = kind;
        a.level = 1;
        actions.Add(a);
    }
    cLevelTask orders = TaskWith({Goal(kGoalOrder, 1000, 0, 0, 2), Goal(kGoalOrder, 10, 0, 0, 5)});
    auto goals = BuildGoalProgress(orders);
    goals[0].count = 999;
    goals[1].count = 5;
    sRand rand;
    rand.Seed(12345);
    // The seed of the r = 11 case passes the first goal again and lands on the second, whose kind
    // 5 belongs to the second action added.
    EXPECT_EQ(PickOrderGoalAction(goals, actions, 1, 1, rand), actions.Actions()[1].get());
    EXPECT_EQ(rand.seed, 2644521496u);
}

// An order goal matters only while an action of its kind lies within the given levels, both ends
// included. The book has level 1, so 0 to 0 gives no need and 1 to 3 gives 100 + 20 = 120. The
// goal for kind 5 has no action at all, so the range 2 to 2 leaves nothing to pick and the result
// is null.
TEST(GoalProgressTest, OrderGoalsFollowTheirActionLevels) {
    cActionTable actions;
    cGameAction book;
    book.name = "book";
    book.kind = 2;
    book.level = 1;
    actions.Add(book);
    cLevelTask task = TaskWith({Goal(kGoalOrder, 4, 0, 0, 2), Goal(kGoalOrder, 4, 0, 0, 5)});
    auto goals = BuildGoalProgress(task);
    EXPECT_EQ(OrderGoalNeed(goals, actions, 0, 0), 0);
    EXPECT_EQ(OrderGoalNeed(goals, actions, 1, 3), 120);
    sRand rand;
    EXPECT_EQ(PickOrderGoalAction(goals, actions, 1, 1, rand), actions.Actions()[0].get());
    EXPECT_EQ(PickOrderGoalAction(goals, actions, 2, 2, rand), nullptr);
}
