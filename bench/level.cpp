// A busy level of the built data (episode 0's first level: the restaurant, the waiter, the cook,
// twelve customers, score popups and items flying to the goal panel) updated and drawn headless
// at 1024 x 768 on one core, in frames per second. The anchor of the same run is one
// full-window picture drawn through the same path.
//   bench_level [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/HeadlessScreen.h"
#include "files/PakInterface.h"
#include "framework/VornAppBase.h"
#include "game/actors/cWaiter.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/tables/TextTable.h"
#include "platform/FileSystem.h"
#include "platform/DisplayPresenter.h"
#include "tools/vorn_gallery/GalleryServices.h"

namespace {

constexpr int kCustomers = 12;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!platform::SetWorkingFolder(VORN_GAME_DIR) || !MountPakArchive("main.pak")) {
        std::printf("busy level: no built data in %s\n", VORN_GAME_DIR);
        return 1;
    }
    VornAppBase app;
    platform::HeadlessPresenter window(1024, 768);
    if (!bench::StartHeadless3D(app, window, "busy level")) return 1;
    DDInterface& display = *app.mDDInterface;
    GalleryServices services(app);
    SetGuiServices(&services);
    OpenDataContainer();
    LoadTextTable();
    sProfile profile;
    gCurrentProfile = &profile;
    int result = 0;
    {
        cImageCache::Reset();
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        cGame game;
        std::string error = game.PrepareLevel();
        game.LoadEpisodeMap();
        if (error.empty()) error = game.SetupLevel();
        if (!error.empty()) {
            std::printf("busy level: %s\n", error.c_str());
            return 1;
        }
        game.firstUpdatePending = false;
        game.levelPaused = game.inputBlocked = 0;
        game.showStartDialog = 0;
        // The customers wear the waiter's figure (their own pictures come with the customers).
        std::vector<cObject*> customers;
        for (int i = 0; i < kCustomers; ++i) {
            cObject* c = game.world->SpawnObject(kObjCustomer, "cat", "customer");
            c->SetAnimationFromIni(game.waiter->GetIniPath(), game.waiter->GetName());
            c->ResolveLinks();
            customers.push_back(c);
        }
        long tick = 0;
        auto frame = [&] {
            ++tick;
            for (int i = 0; i < kCustomers; ++i) {
                const float a = float(tick) * 0.01f + float(i) * 0.52f;
                customers[size_t(i)]->SetPosition(Vector2(360.0f * std::cos(a), 480.0f + 240.0f * std::sin(a)));
            }
            // A served wish every 200 ms: a popup and an item flying to the goal panel.
            if (tick % 20 == 0) {
                const Vector2 at = customers[size_t(tick / 20 % kCustomers)]->GetPosition();
                game.PopupScore(at, u"+30");
                game.OnCustomerServed(0, 3, 1, at);
                game.goals[0].count = 0;  // the goal never closes the level
                game.goals[0].shown = 0;
            }
            game.elapsedMs = 1000;  // the clock never runs out
            game.Update();
            Graphics g(display.GetScreenImage());
            game.Draw(&g);
            display.mD3DInterface->Flush();
        };
        const bench::Comparison times = bench::CompareInTurns(frame, bench::FullWindowPicture(display), rounds);
        std::printf("busy level: %.0f frames/s\n", 1.0 / times.sideSeconds);
        std::printf("  %d customers, %zu popups, %d flying items\n", kCustomers, game.popups.size(),
                    game.FlyObjectCount());
        std::printf("  one full-window picture %8.0f frames/s\n", 1.0 / times.anchorSeconds);
        std::printf("  ratio level / picture   %8.2f\n", times.ratio);
    }
    gCurrentProfile = nullptr;
    cImageCache::ReleaseAll();
    SetGuiServices(nullptr);
    return result;
}
