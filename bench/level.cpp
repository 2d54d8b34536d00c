// A busy level of the built data (episode 0's first level: the restaurant, the waiter, the cook,
// twelve customers of the level's kinds coming in, queueing, being seated and wishing, score
// popups, items flying to the goal panel with their spark trails and glows) updated, drawn and
// presented headless at 1024 x 768 on one core, in frames per second. The anchor of the same run
// is one full-window picture drawn and presented through the same path. After the comparison it
// prints how a frame splits: the level's update, its drawing, its present, and the main parts of
// the drawing timed one by one.
//   bench_level [rounds]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/HeadlessScreen.h"
#include "files/PakInterface.h"
#include "framework/VornAppBase.h"
#include "game/actors/cCustomer.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "game/level/cGame.h"
#include "game/level/cLevelTask.h"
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
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/layout/LayoutFile.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/TextTable.h"
#include "platform/FileSystem.h"
#include "platform/DisplayPresenter.h"
#include "shell/app/AppGuiServices.h"

namespace {

constexpr int kCustomers = 12;

// Keeps the level busy the way a player would: arrivals come at once while fewer than twelve
// customers are in, and a queued group whose table wish shows is led to a table as a click on
// its bubble would. Orders are not taken, so no minigame opens; impatient customers leave and
// new ones take their place.
class BusyLevel {
public:
    explicit BusyLevel(cGame& game) : mGame(game) {}

    void Step() {
        ++mTick;
        if (LiveCustomers() < kCustomers) mGame.arrivals.respawnTimerMs = 0;
        for (cCustomer* c : mGame.customers)
            if (c->IsAlive() && c->IsWaitingForWaiter() && c->IsInSeatQueue()) mGame.QueueWaiterTask(c);
        // A served wish every 200 ms: a popup and an item flying to the goal panel.
        if (mTick % 20 == 0 && !mGame.customers.empty()) {
            const cCustomer* c = mGame.customers[size_t(mTick / 20) % mGame.customers.size()];
            mGame.PopupScore(c->GetPosition(), u"+30");
            mGame.OnCustomerServed(0, 3, 1, c->GetPosition());
            for (cGoalProgress& goal : mGame.goals) goal.count = goal.shown = 0;  // no goal closes the level
        }
        // Neither the clock nor a goal ends the level (customers who leave angry fail no goal).
        for (cGoalProgress& goal : mGame.goals) goal.status = kGoalRunning;
        mGame.elapsedMs = 1000;
        mGame.Update();
    }

    // Customers anywhere in the world, the street included (the level lists a customer only
    // once it is through the doors).
    int LiveCustomers() const {
        int n = 0;
        for (const cObject* o : mGame.world->GetLayer(kLayerObj))
            n += o->IsAlive() && o->GetTypeCode() == kObjCustomer ? 1 : 0;
        return n;
    }
    int SeatedCustomers() const {
        int n = 0;
        for (const cCustomer* c : mGame.customers) n += c->IsAlive() && c->GetSeat() != nullptr ? 1 : 0;
        return n;
    }

private:
    cGame& mGame;
    long mTick = 0;
};

// This thread's processor time in seconds: on a shared machine a frame's cost is what the
// thread spent on it, not the wall-clock time it waited for a core.
double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Medians over `frames` frames of the update, the whole drawing, and each main part of the
// drawing drawn on its own in the order the level draws them.
void PrintFrameSplit(cGame& game, BusyLevel& busy, DDInterface& display, int frames) {
    struct Part {
        const char* name;
        std::function<void(Graphics&)> draw;
        std::vector<double> seconds;
    };
    cWorld& world = *game.world;
    auto layers = [&world](Graphics& g, WorldLayer layer, bool behind) {
        RgbaColor white[4];
        for (RgbaColor& c : white) c = RgbaColor(255, 255, 255, 255);
        for (cObject* o : world.GetLayer(layer)) {
            if (behind)
                o->DrawBehindWindowTree(&g, white, 4);
            else
                o->DrawTree(&g, white, 0);
        }
    };
    std::vector<Part> parts = {
        {"screen clear and floor", [&](Graphics& g) {
             game.floorLayer.Draw(g, [&](Graphics& layer) {
                 layer.SetColor(RgbaColor{0, 0, 0, 255});
                 layer.FillRect(0, 0, 1024, 768);
                 world.DrawFloor(&layer);
             });
         }, {}},
        {"world: walls", [&](Graphics& g) { layers(g, kLayerBk1, false); }, {}},
        {"world: behind the windows", [&](Graphics& g) { layers(g, kLayerObj, true); }, {}},
        {"world: sorted objects", [&](Graphics& g) {
             world.BuildDrawList();
             RgbaColor white[4];
             for (RgbaColor& c : white) c = RgbaColor(255, 255, 255, 255);
             for (cObject* o : world.GetDrawList()) o->DrawTree(&g, white, 0);
         }, {}},
        {"world: front", [&](Graphics& g) { layers(g, kLayerFrt, false); }, {}},
        {"layout (panel, buttons)", [&](Graphics& g) { game.CBaseMenu::Draw(&g); }, {}},
        {"score, combo, clock", [&](Graphics& g) {
             game.DrawScore(&g);
             game.DrawCombo(&g, game.tasks.chainKind, game.tasks.chainLength, game.tasks.chainGrade,
                            game.tasks.chainReward);
             game.DrawHud(&g);
         }, {}},
        {"goal panel", [&](Graphics& g) {
             g.SetFont(Services().GetFont("FONT_GENERAL"));
             for (cGoalProgress& p : game.goals) {
                 const int state = p.status == kGoalDone ? 1 : p.status == kGoalFailed ? -1 : 0;
                 cGoalProgress::Draw(*p.goal, g, p.x, p.y, p.shown, p.timerMs, 255, state, game.customerKinds);
             }
         }, {}},
        {"flying items", [&](Graphics& g) { game.DrawFlyObjects(&g); }, {}},
        {"particles", [&](Graphics& g) { game.particles->Draw(&g); }, {}},
        {"glows", [&](Graphics& g) { game.glows->Draw(&g); }, {}},
    };
    std::vector<double> update, draw, present;
    for (int f = 0; f < frames; ++f) {
        const double t0 = CpuNow();
        busy.Step();
        const double t1 = CpuNow();
        {
            Graphics g(display.GetScreenImage());
            game.Draw(&g);
            display.mD3DInterface->Flush();
        }
        const double t2 = CpuNow();
        display.Redraw(nullptr);
        const double t3 = CpuNow();
        update.push_back(t1 - t0);
        draw.push_back(t2 - t1);
        present.push_back(t3 - t2);
        for (Part& p : parts) {
            Graphics g(display.GetScreenImage());
            const double a = CpuNow();
            p.draw(g);
            display.mD3DInterface->Flush();
            p.seconds.push_back(CpuNow() - a);
        }
    }
    const double u = bench::Median(update), d = bench::Median(draw), p = bench::Median(present), frame = u + d + p;
    std::printf("where a frame goes (processor time, medians of %d frames, share of update + draw + present):\n", frames);
    std::printf("  update                      %7.3f ms  %5.1f %%\n", u * 1e3, 100 * u / frame);
    std::printf("  draw                        %7.3f ms  %5.1f %%\n", d * 1e3, 100 * d / frame);
    std::printf("  present                     %7.3f ms  %5.1f %%\n", p * 1e3, 100 * p / frame);
    double parted = 0;
    for (const Part& p : parts) {
        const double s = bench::Median(p.seconds);
        parted += s;
        std::printf("    %-26s%7.3f ms  %5.1f %%\n", p.name, s * 1e3, 100 * s / frame);
    }
    std::printf("    %-26s%7.3f ms  %5.1f %%\n", "the rest (popups, messages)", std::max(0.0, d - parted) * 1e3,
                100 * std::max(0.0, d - parted) / frame);
}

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
    AppGuiServices services(app);
    services.UpdateTransforms();
    SetGuiServices(&services);
    OpenDataContainer();
    LoadTextTable();
    sProfile profile;
    gCurrentProfile = &profile;
    SeedGameGenerators(12345);
    int result = 0;
    {
        cImageCache::Reset();
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        CreateParticlePresets();  // the trails of the flying items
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
        game.task->queueLimit = std::max(game.task->queueLimit, kCustomers);
        BusyLevel busy(game);
        // The restaurant fills: up to a minute of the level's time.
        for (int i = 0; i < 6000 && (busy.LiveCustomers() < kCustomers || busy.SeatedCustomers() < 4); ++i) busy.Step();
        // A frame as the game makes one: the update, the drawing and the present (the frame shown
        // in the window, here the headless presenter's copy of it).
        auto frame = [&] {
            busy.Step();
            Graphics g(display.GetScreenImage());
            game.Draw(&g);
            display.Redraw(nullptr);
        };
        bench::FullWindowPicture picture(display);
        auto anchor = [&] {
            picture();
            display.Redraw(nullptr);
        };
        const bench::Comparison times = bench::CompareInTurns(frame, anchor, rounds);
        std::printf("busy level: %.0f frames/s including the present (goal: 500 or more)\n", 1.0 / times.sideSeconds);
        std::printf("  %d customers (%d seated), %zu popups, %d flying items, %d particles\n", busy.LiveCustomers(),
                    busy.SeatedCustomers(), game.popups.size(), game.FlyObjectCount(), game.particles->LiveCount());
        std::printf("  floor layer copied %lld times, drawn %lld times\n", static_cast<long long>(game.floorLayer.Copies()),
                    static_cast<long long>(game.floorLayer.Draws()));
        std::printf("  one full-window picture and present %8.0f frames/s\n", 1.0 / times.anchorSeconds);
        std::printf("  ratio level / picture   %8.2f\n", times.ratio);
        PrintFrameSplit(game, busy, display, 200);
    }
    ReleaseParticlePresets();
    gCurrentProfile = nullptr;
    cImageCache::ReleaseAll();
    SetGuiServices(nullptr);
    return result;
}
