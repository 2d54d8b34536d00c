// The main menu's hero: its cycle of idling and acting, and its own random times.
#include <gtest/gtest.h>

#include "game/util/cImageCache.h"
#include "gui/data/IniFile.h"
#include "shell/screens/cMenuHero.h"
#include "tests/shell/dialogs/MenuFixture.h"
#include "tests/support/ScopedWorkingFolder.h"

using namespace menu_test;

namespace {

struct HeroTest : ::testing::Test {
    OwningServices services;
    MenuData data;
    testing_support::ScopedWorkingFolder folder{data.dir.Str()};

    HeroTest() {
        cImageCache::Reset();
        for (const char* name : {"idle", "action_in", "action"})
            services.images[std::string("data\\images\\menu\\hero\\") + name] = {100, 400};
    }
    ~HeroTest() override {
        cImageCache::Reset();
        FreeIniCache();
        ResetGameRandom();
    }
    void Ini(int idleDelta, int actionDelta) {
        data.dir.WriteFile("data/images/menu/hero/hero_menu.ini",
                           "[param]\nx=600\ny=200\nidle_time=1000\nidle_time_delta=" + std::to_string(idleDelta) +
                               "\naction_time=500\naction_time_delta=" + std::to_string(actionDelta) +
                               "\n[default]\nframes=4\n[idle]\nname=data\\images\\menu\\hero\\idle.tga\ntime=400\n"
                               "[action_in]\nname=data\\images\\menu\\hero\\action_in.tga\ntime=200\n"
                               "[action]\nname=data\\images\\menu\\hero\\action.tga\ntime=300\n");
        FreeIniCache();
    }
};

}  // namespace

TEST_F(HeroTest, IdlesStepsInActsAndStepsOutInTurn) {
    Ini(0, 0);
    cMenuHero hero;
    hero.Load("DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini");
    EXPECT_EQ(hero.GetX(), 600);
    EXPECT_EQ(hero.GetTimer(), 1000);
    ASSERT_NE(hero.GetSprite().GetDef(), nullptr);
    EXPECT_EQ(hero.GetSprite().GetDef()->frames, 4);
    // The animations are kept by the cache while the menu holds them.
    EXPECT_EQ(cImageCache::Find("data\\images\\menu\\hero\\idle.tga")->keep, 1);

    std::vector<std::pair<int, int32_t>> changes;  // update number, new phase
    int32_t phase = hero.GetPhase();
    for (int n = 1; n <= 1000; ++n) {
        hero.Update();
        if (hero.GetPhase() != phase) changes.push_back({n, phase = hero.GetPhase()});
    }
    ASSERT_GE(changes.size(), 5u);
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].second, int32_t((i + 1) % 4)) << i;
    // Idle at least its time, then the first idle cycle that ends (40 updates a pass).
    EXPECT_GE(changes[0].first, 100);
    EXPECT_LE(changes[0].first, 141);
    // Stepping in takes one pass of "action_in" (20 updates), the action at least its time.
    EXPECT_NEAR(changes[1].first - changes[0].first, 21, 1);
    EXPECT_GE(changes[2].first - changes[1].first, 50);
    hero.Release();
    EXPECT_EQ(cImageCache::Find("data\\images\\menu\\hero\\idle.tga"), nullptr);
}

TEST_F(HeroTest, RandomTimesComeFromItsOwnGeneratorSeededFromTheWorlds) {
    Ini(1000, 700);
    gRand.Seed(12345);
    cMenuHero first;
    first.Load("DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini");
    for (int n = 0; n < 2000; ++n) first.Update();
    EXPECT_EQ(gRand.seed, 12345u);  // the world's generator did not move

    cMenuHero second;
    second.Load("DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini");
    cMenuHero third;
    gRand.Seed(999);
    third.Load("DATA\\IMAGES\\MENU\\HERO\\hero_menu.ini");
    sRand expected;
    expected.Seed(12345);
    EXPECT_EQ(second.GetTimer(), 1000 + expected.Next(1000));
    expected.Seed(999);
    EXPECT_EQ(third.GetTimer(), 1000 + expected.Next(1000));
}
