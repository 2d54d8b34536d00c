// A real level of episode 0 on the game's own data: customers come through the sliding doors
// and stand in the seat queue, and the waiter serves the wishes queued for him.
#include <gtest/gtest.h>

#include <set>

#include "files/PakInterface.h"
#include "game/actors/cCustomerQueue.h"
#include "game/actors/cEntrance.h"
#include "game/actors/cWaiter.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "game/world/cWorld.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/TextTable.h"
#include "tests/game/level/FakeLevelHost.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// Runs a real level for a while and records what the doors, the seat queue and the waiter do. The
// fixture mounts the archive and loads layouts and texts before a game is built, and it points the
// global profile at its own member. The test then prepares the level, loads the map, sets the
// level up and calls Update in a loop, queueing waiter tasks as a player would. Extremes and
// visited states are gathered on the way and checked after the loop.
struct LevelDoorsAndWaiter : ::testing::Test {
    FakeGuiServices services;
    level_test::FakeLevelHost host;
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;
    sProfile profile;

    LevelDoorsAndWaiter() {
        EXPECT_TRUE((*pak).MountPakArchive("main.pak"));
        EXPECT_TRUE(OpenDataContainer()) << LastLayoutError();
        EXPECT_TRUE(LoadTextTable());
        FreeIniCache();
        // A fixed seed makes the random draws repeat from run to run, so the checks on the course
        // of play do not depend on luck.
        gRand.Seed(77);
        gCurrentProfile = &profile;
        LevelTasks().clear();
    }
    ~LevelDoorsAndWaiter() override {
        // The profile is a member of this fixture, so the global pointer must not outlive it.
        gCurrentProfile = nullptr;
        LevelTasks().clear();
        FreeLayoutData();
        ClearTextTable();
        cImageCache::Reset();
        FreeIniCache();
    }
};

}  // namespace

TEST_F(LevelDoorsAndWaiter, CustomersPassTheDoorsQueueAndAreServed) {
    cProtoDatabase database;
    database.LoadCommon(0.0f, 1.0f);
    cGame game;
    ASSERT_EQ(game.PrepareLevel(), "");
    game.LoadEpisodeMap();
    ASSERT_EQ(game.SetupLevel(), "");
    game.firstUpdatePending = false;
    game.levelPaused = game.inputBlocked = 0;
    cObject* leftDoor = game.entrance->GetLeftDoor();
    ASSERT_NE(leftDoor, nullptr) << "the map names the entrance's door leaves";
    ASSERT_NE(game.entrance->GetRightDoor(), nullptr);
    // Taken before the first tick, while the doors are still shut; the opening width is measured
    // from here.
    const float closedX = leftDoor->GetPosition().x;

    std::set<int32_t> doorStates, waiterStates;
    float widest = 0.0f;
    int passed = 0, longestSeatQueue = 0;
    cCustomer* lastCurrent = nullptr;
    for (int tick = 0; tick < 6000; ++tick) {
        game.Update();
        // The player clicks everything that waits for the waiter.
        for (cObject* o : game.world->GetLayer(kLayerObj))
            if ((o->GetTypeCode() == kObjCustomer || o->GetTypeCode() == kObjTable) && o->IsWaitingForWaiter())
                game.QueueWaiterTask(o);
        doorStates.insert(game.entrance->GetDoorState());
        waiterStates.insert(game.waiter->GetState());
        // The left leaf slides towards smaller x, so the difference grows as the door opens.
        widest = std::max(widest, closedX - leftDoor->GetPosition().x);
        // Counts each change to another customer. The pointer is remembered even when it is null,
        // so one customer standing there for many ticks counts once.
        if (game.entrance->GetCurrent() && game.entrance->GetCurrent() != lastCurrent) passed += 1;
        lastCurrent = game.entrance->GetCurrent();
        longestSeatQueue = std::max(longestSeatQueue, game.seatQueue->PairCount());
    }
    // Comparing whole sets asks for two things: each of the four states occurred, and no other
    // did.
    EXPECT_EQ(doorStates, (std::set<int32_t>{kDoorClosed, kDoorOpening, kDoorOpen, kDoorClosing}));
    const cEntranceProto* door = game.entrance->GetEntranceProto();
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(widest, door->moveDelta) << "the leaves slide fully apart";
    EXPECT_GE(passed, 2) << "customers were let through one at a time";
    EXPECT_GE(longestSeatQueue, 1);
    EXPECT_LE(longestSeatQueue, game.seatQueue->GetSize());
    EXPECT_TRUE(waiterStates.count(kWaiterWalkingToServe) && waiterStates.count(kWaiterServing))
        << "the waiter walked to a customer and served its table wish";
}

#endif
