// Task files: keys, defaults, goals and the recommended upgrades.
#include <gtest/gtest.h>

#include <climits>

#include "game/level/LevelWords.h"
#include "game/level/cLevelTask.h"
#include "tests/game/level/LevelTestSupport.h"

using level_test::UniqueName;
using testing_support::TempDir;

namespace {

// Writes small INI texts to disk, loads them through cLevelTask::LoadFromIni and compares the
// parsed fields, then checks the helpers that pick customer kinds, validate a task and map an
// episode and level to a path or index. Each load gets a fresh file name, because the INI reader
// caches by path and would otherwise return an earlier text. The task comes back by value, so the
// cases are independent of each other.
cLevelTask Load(const TempDir& dir, const std::string& text) {
    cLevelTask task;
    task.LoadFromIni(dir.WriteFile(UniqueName("task", ".ini"), text));
    return task;
}

}  // namespace

TEST(LevelTaskTest, MainKeysAndDefaults) {
    TempDir dir;
    const cLevelTask t = Load(dir,
                              "[main]\ntime=3\nstart_num=2\nrespawn_base=9000\nrespawn_delta=300\nrespawn_count=2\n"
                              "respawn_count1=3\nc0=cat\nc1=dog\npair=40\nsimular_pair=50\nqueue=2\nrapid_base=1\n"
                              "rapid_delta=2\nstart_index=1\ncap0=400\n");
    // The level time is given in minutes: 3 x 60000 = 180000 ms.
    EXPECT_EQ(t.timeMs, 180000);
    EXPECT_EQ(t.startNum, 2);
    EXPECT_EQ(t.respawnBase, 9000);
    EXPECT_EQ(t.respawnCount1, 3);
    EXPECT_EQ(t.kinds[0], "cat");
    EXPECT_EQ(t.kinds[2], "");
    EXPECT_EQ(t.pairPercent, 40);
    EXPECT_EQ(t.similarPairPercent, 50);
    EXPECT_EQ(t.queueLimit, 2);
    EXPECT_EQ(t.cap1, 600);  // cap0 x 3 / 2 when missing
    EXPECT_TRUE(t.goals.empty());
    EXPECT_TRUE(t.buyList.empty());

    // A time of zero and a missing section both end at the minimum of 1000 ms, so a level never
    // starts with no time at all.
    EXPECT_EQ(Load(dir, "[main]\ntime=0\n").timeMs, 1000);
    EXPECT_EQ(Load(dir, "[other]\n").timeMs, 1000);
    // A cap1 of 0 counts as missing, and the division drops the half: 401 x 3 / 2 = 1203 / 2 =
    // 601.
    EXPECT_EQ(Load(dir, "[main]\ncap0=401\ncap1=0\n").cap1, 601);
    EXPECT_EQ(Load(dir, "[main]\ncap0=400\ncap1=900\n").cap1, 900);
}

TEST(LevelTaskTest, HostileNumbersStayInRange) {
    TempDir dir;
    // The products leave the int range and are clamped instead of wrapping: cap0 x 3 / 2 would be
    // 3000000000, and -999999999 seconds would be -999999999000 ms. The minimum of one second for
    // the level time does not apply to a goal's time, which may end up negative.
    const cLevelTask t = Load(dir, "[main]\ntime=2147483647\ncap0=2000000000\n[task0]\ntype=score\ntime=-999999999\n");
    EXPECT_EQ(t.timeMs, INT_MAX);
    EXPECT_EQ(t.cap1, INT_MAX);
    ASSERT_EQ(t.goals.size(), 1u);
    EXPECT_EQ(t.goals[0].timeMs, INT_MIN);
}

TEST(LevelTaskTest, GoalsStopAtTheFirstMissingSection) {
    TempDir dir;
    // Sections are read from task0 upwards, so the gap at task1 hides task2. A goal's time is in
    // seconds, unlike the level's minutes: 90 becomes 90000 ms.
    const cLevelTask t = Load(dir,
                              "[main]\ntime=1\n[task0]\ntype=food\nindex=3\ncount=4\ntime=90\ncombo=2\n"
                              "group=pair\nemotion=good\n[task2]\ntype=score\ncount=100\n");
    ASSERT_EQ(t.goals.size(), 1u);
    const cTaskGoal& g = t.goals[0];
    EXPECT_EQ(g.type, kGoalFood);
    EXPECT_EQ(g.index, 3);
    EXPECT_EQ(g.count, 4);
    EXPECT_EQ(g.timeMs, 90000);
    EXPECT_EQ(g.combo, 2);
    EXPECT_EQ(g.group, 2);
    EXPECT_EQ(g.emotion, kEmotionGood);
    EXPECT_EQ(g.number, 0);
}

TEST(LevelTaskTest, GoalWords) {
    struct Case {
        const char* section;
        int type, index, group, emotion;
    };
    // For an order goal the order word decides the index and the index key is ignored: index=7
    // with book gives 2, and an unknown word gives 0. Unknown words for type, group or emotion
    // fall back to their zero or "any" value, yet the goal itself is still added to the list.
    const Case cases[] = {
        {"type=score\n", kGoalScore, 0, 0, 0},
        {"type=group\ngroup=single\nemotion=happy\n", kGoalGroup, 0, 1, kEmotionHappy},
        {"type=dance\nemotion=Happy\ngroup=Pair\n", kGoalDance, 0, 0, kEmotionAny},  // case-sensitive
        {"type=Score\n", kGoalNone, 0, 0, 0},
        {"type=order\nindex=7\norder=book\n", kGoalOrder, 2, 0, 0},
        {"type=order\nindex=7\norder=nonsense\n", kGoalOrder, 0, 0, 0},
        {"type=order\nindex=7\norder=bento\nemotion=no_bad\n", kGoalOrder, 25, 0, kEmotionNoBad},
        {"type=sim_customer\nindex=1\n", kGoalSimCustomer, 1, 0, 0},
        {"type=not_loose\n", kGoalNotLoose, 0, 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const cLevelTask t = Load(dir, std::string("[task0]\n") + c.section);
        ASSERT_EQ(t.goals.size(), 1u) << c.section;
        EXPECT_EQ(t.goals[0].type, c.type) << c.section;
        EXPECT_EQ(t.goals[0].index, c.index) << c.section;
        EXPECT_EQ(t.goals[0].group, c.group) << c.section;
        EXPECT_EQ(t.goals[0].emotion, c.emotion) << c.section;
    }
}

TEST(LevelTaskTest, BuyListUntilTheFirstEmptyName) {
    TempDir dir;
    // There is no 2name, so reading stops there and 3name is not reached.
    const cLevelTask t = Load(dir, "[buy]\n0name=plant\n0level=1\n1name=lamp\n1level=3\n3name=late\n");
    ASSERT_EQ(t.buyList.size(), 2u);
    EXPECT_EQ(t.buyList[0], (std::pair<std::string, int>("plant", 1)));
    EXPECT_EQ(t.buyList[1], (std::pair<std::string, int>("lamp", 3)));
}

TEST(LevelTaskTest, CustomerKindsAndChecks) {
    cLevelTask t;
    // The repeated cat is listed once, and owl is left out because it is not a known customer
    // kind.
    t.kinds[0] = "cat";
    t.kinds[1] = "cat";
    t.kinds[2] = "owl";
    t.kinds[3] = "dog";
    EXPECT_EQ(SelectLevelCustomerTypes(t), (std::vector<std::string>{"cat", "dog"}));
    t.goals.emplace_back();
    EXPECT_EQ(CheckLevelTask(t), "");

    cLevelTask none;
    // Kind names are case-sensitive, so this level has no customers. CheckLevelTask returns an
    // error text, which is empty when the task can be played.
    none.kinds[0] = "Cat";
    none.goals.emplace_back();
    EXPECT_TRUE(SelectLevelCustomerTypes(none).empty());
    EXPECT_NE(CheckLevelTask(none), "");
    cLevelTask noGoal;
    noGoal.kinds[0] = "fox";
    EXPECT_NE(CheckLevelTask(noGoal), "");
}

TEST(LevelTaskTest, PathsAndIndices) {
    EXPECT_EQ(LevelTaskPath(2, 7), "DATA\\MAPS\\task-2-07.ini");
    // The index is episode x 10 + level, 3 x 10 + 9 = 39; values outside episodes 0 to 3 and
    // levels 0 to 9 give -1.
    EXPECT_EQ(LevelTaskIndex(3, 9), 39);
    EXPECT_EQ(LevelTaskIndex(0, 0), 0);
    EXPECT_EQ(LevelTaskIndex(4, 0), -1);
    EXPECT_EQ(LevelTaskIndex(0, 10), -1);
    EXPECT_EQ(LevelTaskIndex(-1, 3), -1);
}
