// A real level of the game's own data, built as the loading thread builds it: the episode's
// prototypes, the map, the bought upgrades, the actions, the waiter, cook, kitchen and entrance,
// the first customers; then it runs.
#include <gtest/gtest.h>

#include "files/PakInterface.h"
#include "game/actors/cWaiter.h"
#include "game/anim/cItemSlot.h"
#include "game/proto/cItemProto.h"
#include "game/stations/cItem.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/sObj.h"
#include "gui/tables/TextTable.h"
#include "tests/game/level/FakeLevelHost.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

struct LevelLoad : ::testing::Test {
    FakeGuiServices services;
    level_test::FakeLevelHost host;
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    // The archive is mounted for these tests only: later tests read their own files.
    testing_support::OwnPakInterface pak;
    sProfile profile;

    LevelLoad() {
        EXPECT_TRUE((*pak).MountPakArchive("main.pak"));
        EXPECT_TRUE(OpenDataContainer()) << LastLayoutError();
        EXPECT_TRUE(LoadTextTable());
        FreeIniCache();
        gRand.Seed(77);
        gCurrentProfile = &profile;
        LevelTasks().clear();
    }
    ~LevelLoad() override {
        gCurrentProfile = nullptr;
        LevelTasks().clear();
        FreeLayoutData();
        ClearTextTable();
        cImageCache::Reset();
        FreeIniCache();
    }

    int CustomersInWorld(const cWorld& world) const {
        int n = 0;
        for (const cObject* o : world.GetLayer(kLayerObj)) n += o->GetTypeCode() == kObjCustomer ? 1 : 0;
        for (const cObject* o : world.GetPending()) n += o->GetTypeCode() == kObjCustomer ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(LevelLoad, EveryEpisodeBuildsItsFirstLevel) {
    cProtoDatabase database;
    database.LoadCommon(0.0f, 1.0f);
    for (int episode = 0; episode < 4; ++episode) {
        profile.currentEpisode = episode;
        profile.currentLevel = 0;
        // The location upgrade of episode 1 is bought: that restaurant is seen whole.
        profile.SetUpgradeLevel(1, 0, 1);
        cGame game;
        ASSERT_EQ(game.GetLoadError(), "") << episode;
        ASSERT_EQ(game.PrepareLevel(), "") << episode;
        game.LoadEpisodeMap();
        ASSERT_EQ(game.SetupLevel(), "") << episode;
        EXPECT_NE(game.waiter, nullptr);
        EXPECT_FLOAT_EQ(game.world->GetViewScale(), episode == 1 ? 0.7314286f : 1.0f);
        EXPECT_FLOAT_EQ(game.world->GetViewCentre().y, episode == 1 ? 525.0f : 384.0f);
        EXPECT_NE(game.cook, nullptr);
        EXPECT_NE(game.kitchen, nullptr);
        EXPECT_NE(game.entrance, nullptr);
        EXPECT_EQ(game.tasks.waiters, (std::vector<cWaiter*>{game.waiter}));
        EXPECT_NE(game.FindObject("btnMenu"), nullptr);
        EXPECT_NE(game.FindObject("btnGoal"), nullptr);
        for (int slot = 0; slot < kSpecialCount; ++slot)
            EXPECT_NE(game.actions.Special(SpecialAction(slot)), nullptr) << episode << " " << slot;
        EXPECT_FALSE(game.seatObjects.empty()) << episode;
        // Each first arrival is one customer or a pair.
        EXPECT_GE(CustomersInWorld(*game.world), game.startCustomers) << episode;
        EXPECT_LE(CustomersInWorld(*game.world), 2 * game.startCustomers) << episode;
        EXPECT_FLOAT_EQ(host.progress.back(), 1.0f);
    }
}

TEST_F(LevelLoad, TheLevelRunsAndEndsByItsClock) {
    cProtoDatabase database;
    database.LoadCommon(0.0f, 1.0f);
    profile.currentEpisode = 0;
    profile.currentLevel = 0;
    cGame game;
    ASSERT_EQ(game.PrepareLevel(), "");
    game.LoadEpisodeMap();
    ASSERT_EQ(game.SetupLevel(), "");
    game.firstUpdatePending = false;
    const int start = CustomersInWorld(*game.world);
    MemoryImage target;
    target.Create(1024, 768);
    Graphics g(&target);
    game.OnCustomerServed(0, 3, 1, Vector2(0.0f, 400.0f));  // an item flies to the goal panel
    game.PopupScore(Vector2(0.0f, 400.0f), u"+30");
    game.MouseMove(600, 720);  // over the goal panel
    // A minute of play: customers keep arriving while the seat queue has room; the screen
    // draws every half second.
    for (int i = 0; i < 6000; ++i) {
        game.Update();
        if (i % 50 == 0) game.Draw(&g);
    }
    EXPECT_GT(CustomersInWorld(*game.world), start);
    EXPECT_EQ(game.elapsedMs, 60000);
    // The clock runs out; with nobody served no goal is reached. The customers nobody took
    // care of give up and walk out; then the result shows.
    while (game.elapsedMs <= game.levelTimeMs) game.Update();
    EXPECT_TRUE(game.levelClosed);
    game.Draw(&g);
    for (int i = 0; i < 6000 && host.dialogs.empty(); ++i) game.Update();
    EXPECT_TRUE(game.customers.empty());
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kLevelUp}));
    game.ApplyLevelResult();
    EXPECT_EQ(profile.currentLevel, 0);
    EXPECT_EQ(profile.GetLevelRating(0, 0), 1);
}

// Before the extra room is bought the camera shows the room's top at full size and the HUD bar
// covers the bottom of the screen: a guest seated at a table below the bar's top is hidden
// while the hearts and the wish bubble above the guest's head float over the tables further up.
TEST_F(LevelLoad, EveryTableSeatsItsGuestsAboveTheHudBar) {
    cProtoDatabase database;
    database.LoadCommon(0.0f, 1.0f);
    for (int episode = 0; episode < 4; ++episode) {
        profile.currentEpisode = episode;
        profile.currentLevel = 0;
        cGame game;
        ASSERT_EQ(game.PrepareLevel(), "") << episode;
        game.LoadEpisodeMap();
        ASSERT_EQ(game.SetupLevel(), "") << episode;
        ASSERT_FLOAT_EQ(game.world->GetViewScale(), 1.0f) << episode;
        const sObj* bar = game.FindObject("sprHudBar");
        ASSERT_NE(bar, nullptr);
        const float barTop = bar->GetRestCorners()[0].y;
        const float screenTop = game.world->GetViewCentre().y - 384.0f;
        int seats = 0;
        for (const cItem* item : game.seatObjects) {
            if (item->GetTypeCode() != kObjTable) continue;
            for (const cItemSlot& slot : item->GetItemProto()->GetSlots()) {
                if (slot.kind != kSlotCustomer) continue;
                ++seats;
                const float seatOnScreen = item->GetPosition().y + slot.y - screenTop;
                EXPECT_LE(seatOnScreen, barTop) << "episode " << episode << " " << item->GetName() << " " << slot.name;
            }
        }
        EXPECT_GT(seats, 0) << episode;
    }
}

#endif
