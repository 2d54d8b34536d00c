// A full restaurant of the built data (episode 0: every layer, the middle layer sorted by
// depth each frame, 20 walking figures) updated and drawn headless at 1024 x 768 through the
// 3D path on one core, in frames per second. The anchor of the same run is one full-window
// picture drawn through the same path: the ratio is world frame time over that time.
//   bench_world [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "files/PakInterface.h"
#include "framework/VornAppBase.h"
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
#include "platform/FileSystem.h"
#include "platform/HeadlessPresenter.h"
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

constexpr int kWalkers = 20;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!platform::SetWorkingFolder(VORN_GAME_DIR) || !MountPakArchive("main.pak")) {
        std::printf("world: no built data in %s\n", VORN_GAME_DIR);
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
        std::printf("world: 3D did not start: %s\n", display.mErrorString.c_str());
        return 1;
    }
    GalleryServices services(app);
    SetGuiServices(&services);
    int result = 0;
    {
        cImageCache::Reset();
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        database.LoadEpisode(0, true, 0.0f, 1.0f);
        cWorld world;
        world.LoadMap("data\\maps\\episode0", 0.0f, 1.0f);
        world.RebuildPathGrid();
        world.SetCamera(Vector2(0.0f, 384.0f), Vector2(1024.0f, 768.0f), 1.0f);
        cObject* hero = world.FindObjectByName("hero0");
        // Walkers: figures with the waiter's stand-in picture going round the hall.
        std::vector<cObject*> walkers;
        for (int i = 0; i < kWalkers; ++i) {
            cObject* walker = world.SpawnObject(kObjBase, "", "walker" + std::to_string(i));
            if (hero != nullptr) walker->SetAnimationFromIni(hero->GetIniPath(), hero->GetName());
            walker->ResolveLinks();
            walkers.push_back(walker);
        }
        world.Update();
        long tick = 0;
        auto frame = [&] {
            ++tick;
            for (int i = 0; i < kWalkers; ++i) {
                const float a = float(tick) * 0.01f + float(i) * 0.314f;
                walkers[size_t(i)]->SetPosition(Vector2(360.0f * std::cos(a), 480.0f + 240.0f * std::sin(a)));
            }
            world.Update();
            world.PurgeDeadObjects();
            Graphics g(display.GetScreenImage());
            world.Draw(&g);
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
        std::vector<double> worldTimes, anchorTimes, ratios;
        for (int r = 0; r < rounds; ++r) {
            const double a = SecondsPerCall(frame), b = SecondsPerCall(anchor);
            worldTimes.push_back(a);
            anchorTimes.push_back(b);
            ratios.push_back(a / b);
        }
        size_t objects = 0;
        for (int layer = 0; layer < kLayerCount; ++layer) objects += world.GetLayer(WorldLayer(layer)).size();
        std::printf("restaurant 1024x768: %zu objects, %zu sorted in the middle layer, %d walkers\n", objects,
                    world.GetDrawList().size(), kWalkers);
        std::printf("  updated and drawn       %8.0f frames/s\n", 1.0 / bench::Median(worldTimes));
        std::printf("  one full-window picture %8.0f frames/s\n", 1.0 / bench::Median(anchorTimes));
        std::printf("  ratio world / picture   %8.2f\n", bench::Median(ratios));
        if (world.GetDrawList().size() < size_t(kWalkers)) result = 1;
    }
    cImageCache::ReleaseAll();
    SetGuiServices(nullptr);
    return result;
}
