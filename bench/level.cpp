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

using Clock = std::chrono::steady_clock;

double SecondsPerCall(const std::function<void()>& op) {
    op();
    long calls = 0;
    const auto start = Clock::now();
    double seconds = 0;
    do {
        op();
        ++calls;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.3);
    return seconds / calls;
}

constexpr int kCustomers = 12;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!platform::SetWorkingFolder(VORN_GAME_DIR) || !MountPakArchive("main.pak")) {
        std::printf("busy level: no built data in %s\n", VORN_GAME_DIR);
        return 1;
    }
    VornAppBase app;
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mAuto3D = true;
    app.mNoSound = true;
    platform::HeadlessPresenter window(1024, 768);
    app.mDDInterface = new DDInterface(&app);
    DDInterface& display = *app.mDDInterface;
    if (display.Init(&window, true) != 0 || !display.mIs3D) {
        std::printf("busy level: 3D did not start: %s\n", display.mErrorString.c_str());
        return 1;
    }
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
        MemoryImage backdrop;
        backdrop.Create(1024, 768);
        auto anchor = [&] {
            Graphics g(display.GetScreenImage());
            const QuadPoint quad[4] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
            const RgbaColor white[4] = {RgbaColor(255, 255, 255), RgbaColor(255, 255, 255),
                                        RgbaColor(255, 255, 255), RgbaColor(255, 255, 255)};
            DrawImageQuad(&g, &backdrop, quad, white, false, false, 0, 0);
            display.mD3DInterface->Flush();
        };
        std::vector<double> levelTimes, anchorTimes, ratios;
        for (int r = 0; r < rounds; ++r) {
            const double a = SecondsPerCall(frame), b = SecondsPerCall(anchor);
            levelTimes.push_back(a);
            anchorTimes.push_back(b);
            ratios.push_back(a / b);
        }
        std::printf("busy level: %.0f frames/s\n", 1.0 / bench::Median(levelTimes));
        std::printf("  %d customers, %zu popups, %d flying items\n", kCustomers, game.popups.size(),
                    game.FlyObjectCount());
        std::printf("  one full-window picture %8.0f frames/s\n", 1.0 / bench::Median(anchorTimes));
        std::printf("  ratio level / picture   %8.2f\n", bench::Median(ratios));
    }
    gCurrentProfile = nullptr;
    cImageCache::ReleaseAll();
    SetGuiServices(nullptr);
    return result;
}
