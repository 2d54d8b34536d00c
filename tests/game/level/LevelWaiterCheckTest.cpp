// A level whose waiter names a prototype that is missing or not a waiter's is refused when it is
// set up, with the map in the message, instead of running an invisible waiter.
#include <gtest/gtest.h>

#include "game/actors/cWaiter.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "tests/game/level/FakeLevelHost.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace {

// Builds a tiny episode in a temporary folder, with one waiter whose sub_type is the test
// parameter, and runs the level set-up on it. SetUp writes the prototype, map and object files,
// then fills the globals the game reads: the current profile and the level task table. The test
// body goes through PrepareLevel, LoadEpisodeMap and SetupLevel in that order and looks at the
// text the last one returns.
class LevelWaiterCheck : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The parameter cases use the same relative paths in different folders, so entries cached
        // by an earlier case would hide the files written here.
        FreeIniCache();
        cImageCache::Reset();
        dir.WriteFile("data/waiter.ini", "[idle0_front]\nenable=1\n[idle0_body_front]\nname=W\\body.tga\nframes=1\n");
        dir.WriteFile("data/item.ini", "[slot0]\nname=waiter\n");
        dir.WriteFile("data/maps/common.prt",
                      "[waiter]\ntype=waiter\npath=data\\waiter.ini\n[station]\ntype=item\npath=data\\item.ini\n"
                      "[entrance]\ntype=entrance\npath=data\\item.ini\n");
        dir.WriteFile("data/maps/episode0.map", "[map]\nsx=400\nsy=400\n");
        // Of the three parameters, "waiter" names a waiter prototype, "station" a section of type
        // item, and "ghost" no section at all.
        dir.WriteFile("data/maps/episode0.obj", std::string("[hero0]\ntype=waiter\nsub_type=") + GetParam() +
                                                    "\nx=800\ny=200\n"
                                                    "[kitchen]\ntype=kitchen\nsub_type=station\nx=750\ny=100\n"
                                                    "[cook0]\ntype=cook\ngroup=kitchen\nx=750\ny=90\n"
                                                    "[entrance0]\ntype=entrance\nsub_type=entrance\nx=900\ny=50\n");
        services.images["W\\body"] = {20, 20};
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        profile.currentEpisode = 0;
        profile.currentLevel = 0;
        gCurrentProfile = &profile;
        LevelTasks().assign(kLevelTaskCount, cLevelTask());
        LevelTasks()[0].timeMs = 60000;
        LevelTasks()[0].kinds[0] = "cat";
        // One known customer kind and one goal make the task pass its own check, so that the
        // waiter is what decides the outcome.
        cTaskGoal goal;
        goal.type = kGoalScore;
        goal.count = 50;
        LevelTasks()[0].goals = {goal};
    }
    void TearDown() override {
        // The global points at a member of this fixture and must not outlive it.
        gCurrentProfile = nullptr;
        LevelTasks().clear();
        database.reset();
        cImageCache::Reset();
        FreeIniCache();
    }

    testing_support::OwnPakInterface pak;
    testing_support::TempDir dir;
    // Declared after dir because it is built from dir.Str(); members are destroyed in reverse, so
    // the working folder is given up before the directory goes.
    testing_support::ScopedWorkingFolder folder{dir.Str()};
    FakeGuiServices services;
    level_test::FakeLevelHost host;
    sProfile profile;
    std::unique_ptr<cProtoDatabase> database;
};

}  // namespace

TEST_P(LevelWaiterCheck, TheWaitersPrototypeIsChecked) {
    cGame game("noSuchLayout");
    ASSERT_EQ(game.PrepareLevel(), "");
    game.LoadEpisodeMap();
    const std::string error = game.SetupLevel();
    if (std::string(GetParam()) == "waiter") {
        // Only the waiter error is ruled out here; the set-up may still return some other text.
        EXPECT_EQ(error.find("waiter prototype"), std::string::npos) << error;
        ASSERT_NE(game.waiter, nullptr);
        EXPECT_NE(game.waiter->GetWaiterProto(), nullptr);
    } else {
        EXPECT_NE(error.find("episode0"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("\"") + GetParam() + "\" names no waiter prototype"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(SubTypes, LevelWaiterCheck, ::testing::Values("waiter", "ghost", "station"));
