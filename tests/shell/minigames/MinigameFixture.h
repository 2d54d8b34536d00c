#pragma once
// What the minigame tests share: a data folder written by code (the minigame layouts, the
// text table, the prototype lists with the menu board and two customer kinds, the coin
// animation, the episode's six dishes), the prototype database loaded from it, a level screen
// holding one minigame request, customers with a kind and a mood, and helpers that play a
// dialog through its own input handlers and updates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/level/cLevelTask.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniFile.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/TextTable.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogMini.h"
#include "shell/minigames/MinigameLinks.h"
#include "tests/game/level/FakeLevelHost.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/dialogs/MenuFixture.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

namespace minigame_test {

using testing_support::LayoutNode;

// A customer of a kind with a mood that the test sets.
class TestCustomer : public cCustomer {
public:
    TestCustomer(cCustomerProto* kind, int32_t moodLevel) {
        mProto = kind;
        SetMoodPoints(moodLevel * kMoodPerHeart);
    }
};

inline LayoutNode Sprite(const std::string& name, float x, float y, float w, float h) {
    return LayoutNode(name, 3).Rect(x, y, w, h);
}

// A minigame layout: the three customer places and a close button.
inline LayoutNode MinigameLayout(const std::string& name) {
    return menu_test::Root(name)
        .Child(Sprite("sprChar", 20, 300, 300, 400))
        .Child(Sprite("sprChar0", 20, 100, 300, 300))
        .Child(Sprite("sprChar1", 20, 420, 300, 300))
        .Child(menu_test::Button("btnClose", 980, 10));
}

// Dish states the cook reports, by dish index.
inline int32_t gDishStates[6] = {};
inline int32_t ReadDishState(int32_t dish) { return dish >= 0 && dish < 6 ? gDishStates[dish] : 0; }

class MinigameTest : public ::testing::Test {
protected:
    MinigameTest() {
        FreeIniCache();
        cImageCache::Reset();
        ResetGameRandom();
        gRand.Seed(77);
        for (int32_t& s : gDishStates) s = 0;
        SetDishProgressSource(&ReadDishState);

        testing_support::LayoutFileContents layouts;
        for (const char* name : {"dlgMenu", "dlgTea", "dlgKaraoke", "dlgFishtank", "dlgOrigami", "dlgMoney",
                                 "dlgFlowers", "dlgBlender", "dlgPan", "dlgCookies", "dlgIcecreem", "dlgShashlik",
                                 "dlgBento", "dlgBase"})
            layouts.layouts.push_back({name, MinigameLayout(name)});
        const std::vector<uint8_t> bytes = testing_support::WriteLayoutFile(layouts);
        OpenDataContainer(dir.WriteFile("data.dtm", std::string(bytes.begin(), bytes.end())));
        LoadTextTable(dir.WriteFile("data.txt", menu_test::Utf16Le(u"txtWithTips\tTip\ntxtWithoutTips\tNo tip\n")));

        dir.WriteFile("data/maps/common.prt",
                      "[mini_menu]\ntype=mini_menu\npath=data\\mini\\menu.ini\n"
                      "[cat]\ntype=customer\npath=data\\customers\\cat\n"
                      "[dog]\ntype=customer\npath=data\\customers\\dog\n");
        dir.WriteFile("data/maps/episode0.prt", "");
        std::string menu;
        for (int i = 0; i < 6; ++i)
            menu += "[food" + std::to_string(i) + "]\nname=Dish" + std::to_string(i) + "\nimage=DATA\\MAPS\\dish" +
                    std::to_string(i) + ".tga\n";
        dir.WriteFile("data/maps/episode0.mel", menu);
        // The board: dishes 80 x 60 at x 500, the column from y 100, 100 apart.
        dir.WriteFile("data/mini/menu.ini",
                      "[main]\nx=500\ny=100\nstep_y=100\noffset_y=10\nstar_offset_x=60\nnormal_scale=1\n"
                      "select_scale=1.1\npress_scale=0.9\nfood_scale=0.5\npress_x=2\npress_y=3\nshad_x=4\nshad_y=5\n");
        dir.WriteFile("data/fx/money.ini", "[money0]\nname=DATA\\FX\\money0.tga\nframes=4\ntime=400\n");
        services.images["DATA\\FX\\money0"] = {32, 128};
        for (const char* plate : {"menu_red", "menu_yellow", "menu_green"})
            services.images[std::string("DATA\\MINI\\MENU\\") + plate] = {80, 60};
        services.images["DATA\\MINI\\MENU\\cook"] = {30, 60};
        for (int i = 0; i < 6; ++i) services.images["DATA\\MAPS\\dish" + std::to_string(i)] = {64, 64};
        for (const char* heart : {"heart_blue", "heart_left", "heart_right", "heart_red", "heart_red_back"})
            services.images[std::string("DATA\\FX\\") + heart] = {24, 24};
        services.images["DATA\\FX\\tips_bubble"] = {300, 160};

        gCurrentProfile = &profile;
        LevelTasks().assign(kLevelTaskCount, cLevelTask());
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        database->LoadEpisode(0, true, 0.0f, 1.0f);
        level = std::make_unique<cGame>("noSuchLayout");
        level->firstUpdatePending = false;
    }
    ~MinigameTest() override {
        level.reset();
        database.reset();
        SetDishProgressSource(nullptr);
        LevelTasks().clear();
        gCurrentProfile = nullptr;
        cImageCache::Reset();
        ClearTextTable();
        FreeLayoutData();
        FreeIniCache();
    }

    cCustomerProto* Kind(const std::string& name) { return dynamic_cast<cCustomerProto*>(FindProtoByName(name)); }
    // Episode 0's liking of each dish by the kind.
    void SetLiking(const std::string& kind, std::vector<int32_t> ratings) {
        cCustomerProto* proto = Kind(kind);
        ASSERT_NE(proto, nullptr) << kind;
        for (size_t i = 0; i < ratings.size(); ++i) proto->react[0][i] = ratings[i];
    }
    TestCustomer* AddCustomer(const std::string& kind, int32_t moodLevel) {
        owned.push_back(std::make_unique<TestCustomer>(Kind(kind), moodLevel));
        level->customers.push_back(owned.back().get());
        return owned.back().get();
    }
    // The level waits for one minigame of the type on the object.
    void QueueRequest(int type, cObject* object) { level->tasks.minigameRequests.push_back({type, object}); }

    // Shown, faded in.
    template <class T>
    T* Show(T* dialog) {
        dialog->ShowModal(nullptr);
        for (int i = 0; i < 51; ++i) dialog->Update();
        level->openMinigame = dialog;
        return dialog;
    }
    static void Move(CDialogMini& d, int32_t x, int32_t y) { d.MouseMove(x, y); }
    static void Click(CDialogMini& d, int32_t x, int32_t y) {
        d.MouseMove(x, y);
        d.MouseDown(x, y, 1);
        d.MouseUp(x, y, 1);
    }
    // Clicks the centre of a piece (rounded), which must exist.
    template <class Piece>
    static void ClickCentre(CDialogMini& d, const Piece* piece) {
        ASSERT_NE(piece, nullptr);
        Click(d, int32_t(std::lround(piece->x)), int32_t(std::lround(piece->y)));
    }
    // The board the level's factory opens for the request, or nullptr when it refuses it.
    static std::unique_ptr<CBaseDialog> FromFactory(int type, const char* layout, int32_t dialogId,
                                                    int32_t variant = 0, cCustomer* first = nullptr) {
        MinigameRequest request;
        request.type = type;
        request.layoutName = layout;
        request.dialogId = dialogId;
        request.variant = variant;
        request.first = first;
        return std::unique_ptr<CBaseDialog>(CreateMinigame(request));
    }
    // Drawing the board a few times (a mark or piece trembling) leaves the world's generator
    // where it was: how often a board is drawn must not change what the world deals.
    static void ExpectDrawingLeavesTheWorldsGenerator(CDialogMini& d, int draws = 3) {
        const uint32_t seed = gRand.seed;
        MemoryImage target;
        target.Create(1024, 768);
        Graphics g(&target);
        for (int i = 0; i < draws; ++i) d.Draw(&g);
        EXPECT_EQ(gRand.seed, seed);
    }
    // Updates until the dialog has closed; the number of updates, or -1 when it did not.
    int RunUntilClosed(CDialogMini& d, int32_t id, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            d.Update();
            if (services.owned.count(id) == 0) return i;
        }
        return -1;
    }

    TutorialOwner tutorial;  // the boards ask the tutorial first; no steps here
    testing_support::OwnPakInterface pak;
    testing_support::TempDir dir;
    testing_support::ScopedWorkingFolder folder{dir.Str()};
    menu_test::OwningServices services;
    level_test::FakeLevelHost host;
    sProfile profile;
    std::unique_ptr<cProtoDatabase> database;
    std::unique_ptr<cGame> level;
    std::vector<std::unique_ptr<TestCustomer>> owned;
};

}  // namespace minigame_test
