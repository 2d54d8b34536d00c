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
#include "bench/HeadlessScreen.h"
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
#include "platform/DisplayPresenter.h"
#include "shell/app/AppGuiServices.h"

namespace {

constexpr int kWalkers = 20;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!platform::SetWorkingFolder(VORN_GAME_DIR) || !MountPakArchive("main.pak")) {
        std::printf("world: no built data in %s\n", VORN_GAME_DIR);
        return 1;
    }
    VornAppBase app;
    platform::HeadlessPresenter window(1024, 768);
    if (!bench::StartHeadless3D(app, window, "world")) return 1;
    DDInterface& display = *app.mDDInterface;
    AppGuiServices services(app);
    services.UpdateTransforms();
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
        const bench::Comparison times = bench::CompareInTurns(frame, bench::FullWindowPicture(display), rounds);
        size_t objects = 0;
        for (int layer = 0; layer < kLayerCount; ++layer) objects += world.GetLayer(WorldLayer(layer)).size();
        std::printf("restaurant 1024x768: %zu objects, %zu sorted in the middle layer, %d walkers\n", objects,
                    world.GetDrawList().size(), kWalkers);
        std::printf("  updated and drawn       %8.0f frames/s\n", 1.0 / times.sideSeconds);
        std::printf("  one full-window picture %8.0f frames/s\n", 1.0 / times.anchorSeconds);
        std::printf("  ratio world / picture   %8.2f\n", times.ratio);
        if (world.GetDrawList().size() < size_t(kWalkers)) result = 1;
    }
    cImageCache::ReleaseAll();
    SetGuiServices(nullptr);
    return result;
}
