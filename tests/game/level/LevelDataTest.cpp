// The game's own level data: the forty task files and the four action files as the builder
// puts them into the game folder.
#include <gtest/gtest.h>

#include <set>

#include "files/PakInterface.h"
#include "game/level/LevelWords.h"
#include "game/level/cActionTable.h"
#include "game/level/cLevelTask.h"
#include "gui/data/IniFile.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/tables/TextTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// Checks the shipped level tasks and action tables against each other and against the maps. The
// fixture enters the game folder before it mounts the archive, because the archive's path is
// relative. The first test loads texts, then tasks, then each episode's actions, and compares
// goals with the actions they need; the second looks up the objects named by the actions in the
// loaded map.
struct LevelData : ::testing::Test {
    FakeGuiServices services;
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    // The archive is mounted for these tests only: later tests read their own files.
    testing_support::OwnPakInterface pak;
    LevelData() {
        EXPECT_TRUE((*pak).MountPakArchive("main.pak"));
        // Emptied after mounting, so that no settings cached by an earlier test stand in for the
        // archive's own.
        FreeIniCache();
    }
    ~LevelData() override {
        FreeIniCache();
        ClearTextTable();
    }
};

}  // namespace

TEST_F(LevelData, EveryTaskIsPlayableAndEveryGoalTypeIsUsed) {
    ASSERT_TRUE(LoadTextTable());
    std::vector<cLevelTask> tasks;
    LoadLevelTasks(tasks);
    ASSERT_EQ(tasks.size(), 40u);
    std::set<int> goalTypes;
    for (int e = 0; e < 4; ++e) {
        cActionTable actions;
        ASSERT_TRUE(actions.Load("data\\maps\\episode" + std::to_string(e), nullptr)) << e;
        for (int slot = 0; slot < kSpecialCount; ++slot)
            EXPECT_NE(actions.Special(SpecialAction(slot)), nullptr) << "episode " << e << " special " << slot;
        // A customer serves a look at an item itself, so nobody would ever play a board on it.
        for (const auto& a : actions.Actions())
            EXPECT_FALSE(a->type == kActionSee && a->mini != kMiniNone) << "episode " << e << " " << a->name;
        // Starts again at 0 for each episode, so an episode's first level may be shorter than the
        // last level of the one before.
        int previousTime = 0;
        for (int l = 0; l < 10; ++l) {
            // Tasks lie in one flat list, ten to an episode: episode 2, level 3 is entry 23.
            const cLevelTask& t = tasks[size_t(e * 10 + l)];
            const std::string where = LevelTaskPath(e, l);
            EXPECT_EQ(CheckLevelTask(t), "") << where;
            EXPECT_EQ(SelectLevelCustomerTypes(t).size(), 4u) << where;
            EXPECT_GE(t.queueLimit, 1) << where;
            EXPECT_GE(t.timeMs, previousTime) << where << ": levels do not get shorter";
            previousTime = t.timeMs;
            for (const cTaskGoal& g : t.goals) {
                goalTypes.insert(g.type);
                EXPECT_NE(g.type, kGoalNone) << where;
                // A goal of upsetting nobody needs no count, and a chain goal may go without one
                // if it names a length of at least 2.
                if (g.type != kGoalNotLoose && !(g.type == kGoalCombo && g.combo >= 2)) {
                    EXPECT_GE(g.count, 1) << where;
                }
                if (g.type != kGoalCombo) {
                    EXPECT_FALSE(g.text.empty()) << where << " goal " << g.number;
                }
                if (g.type == kGoalSimCustomer) {
                    // Kinds are numbered from 0, and the check above requires four customer types
                    // per level, so 3 is the highest usable index.
                    EXPECT_LT(g.index, 4) << where;
                }
                if (g.type == kGoalFood) {
                    EXPECT_LT(g.index, 6) << where;
                }
                if (g.type == kGoalOrder) {
                    EXPECT_NE(actions.FindActionByKind(g.index), nullptr) << where;
                }
            }
        }
    }
    // The set keeps a type once however often it occurs, so this asks for nine different types
    // over all the levels together.
    EXPECT_EQ(goalTypes.size(), 9u);
}

TEST_F(LevelData, ActionsNameObjectsOfTheirRestaurant) {
    for (int e = 0; e < 4; ++e) {
        const std::string base = "data\\maps\\episode" + std::to_string(e);
        cWorld world;
        world.LoadMap(base, 0.0f, 0.0f);
        ASSERT_TRUE(world.IsLoaded()) << base;
        std::vector<std::string> missing;
        cActionTable actions;
        // The callback only collects names that the map lacks. It returns null even for objects it
        // finds, and Load must still succeed, so this checks names and not item types.
        ASSERT_TRUE(actions.Load(base, [&](const std::string& name, bool& hidden) -> cItem* {
            cObject* o = world.FindObjectByName(name);
            if (!o) missing.push_back(name);
            hidden = o && o->IsHidden();
            return nullptr;
        }));
        EXPECT_TRUE(missing.empty()) << base << ": " << (missing.empty() ? "" : missing[0]);
    }
}

#endif
