// The game's start-up, headless at 1024 x 768 on the built data: from constructing the game
// application to its first frame (window, manifest, fonts, splash), the start-up load on the
// loading thread (what each step cost), and the main menu's first frame, the splash's own
// playing time excluded. Then the resident memory of the running main menu beside the
// process's own before the game started (the anchor). Goal: under 0.5 s to the end of the
// load and to the main menu's first frame.
//   bench_startup [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/PakInterface.h"
#include "framework/AppAudioBackends.h"
#include "framework/audio/MusicInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/screens/CBaseMenu.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "platform/Thread.h"
#include "shell/app/GameApp.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Resident memory of this process in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Round {
    double init = 0, load = 0, menu = 0;
    long menuKiB = 0;
    std::string report;
};

Round RunOnce(const std::string& scratch) {
    platform::ManualClock clock(1000);
    Round round;
    const auto t0 = Clock::now();
    auto app = std::make_unique<GameApp>(VORN_GAME_DIR);
    if (!app->StartupError().empty()) {
        std::fprintf(stderr, "bench_startup: %s\n", app->StartupError().c_str());
        std::exit(1);
    }
    app->SetClock(&clock);
    app->SetSettingsStore(std::make_unique<platform::SettingsStore>("VornBench", scratch + "/settings"));
    app->SetPlayerFolder(scratch);
    app->mMainThreadId = platform::CurrentThreadId();
    app->CreateMainWindow();
    app->mSoundManager = CreateAppSoundManager(app->mProductName);
    app->mMusicInterface = new audio::MusicInterface();
    app->InitGame();
    app->mInMainLoop = true;
    app->RunLoopStep();
    app->RunLoopStep();  // the splash's first frame
    const auto t1 = Clock::now();

    app->StartLoadingThread();
    while (!app->mLoadingThreadDone) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto t2 = Clock::now();
    round.report = app->GetLoadingReport();

    // The splash and the loading screen are skipped: straight to the main menu at black.
    app->SwitchScreen(SCREEN_MAIN_MENU, SCREEN_SPLASH);
    app->mWidgetManager->MarkAllDirty();
    app->DrawIfDirty();
    const auto t3 = Clock::now();
    for (int i = 0; i < 100; ++i) app->RunLoopStep();
    round.menuKiB = ResidentKiB();

    round.init = Ms(t0, t1);
    round.load = Ms(t1, t2);
    round.menu = Ms(t2, t3);
    app->mInMainLoop = false;
    app.reset();
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    [[maybe_unused]] volatile auto mount = &MountPakArchive;
    platform::SetDebugOutputHook([](const std::string&) {});
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char pattern[] = "/tmp/vorn_bench_startupXXXXXX";
    const char* scratchDir = mkdtemp(pattern);
    if (scratchDir == nullptr) return 1;
    const std::string scratch = scratchDir;
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_CACHE_HOME", scratch.c_str(), 1);

    const long anchorKiB = ResidentKiB();
    std::vector<Round> results;
    for (int i = 0; i < rounds; ++i) results.push_back(RunOnce(scratch));
    std::sort(results.begin(), results.end(),
              [](const Round& a, const Round& b) { return a.init + a.load + a.menu < b.init + b.load + b.menu; });
    const Round& median = results[results.size() / 2];

    std::printf("start-up of the game, median of %d rounds (goal: under 500 ms each)\n", rounds);
    std::printf("  to the first frame (window, manifest, fonts, splash)  %8.1f ms\n", median.init);
    std::printf("  start-up load on the loading thread                   %8.1f ms\n", median.load);
    std::printf("  to the end of the loading screen                      %8.1f ms  %s\n", median.init + median.load,
                median.init + median.load < 500 ? "ok" : "OVER");
    std::printf("  main menu's first frame after the load                %8.1f ms\n", median.menu);
    const double toMenu = median.init + median.load + median.menu;
    std::printf("  to the main menu's first frame (splash excluded)      %8.1f ms  %s\n", toMenu,
                toMenu < 500 ? "ok" : "OVER");
    std::printf("what the loading thread spent its time on:\n%s", median.report.c_str());
    std::printf("resident memory: running main menu %ld KiB, before the game (anchor) %ld KiB, ratio %.2f\n",
                median.menuKiB, anchorKiB, anchorKiB > 0 ? static_cast<double>(median.menuKiB) / anchorKiB : 0.0);
    std::filesystem::remove_all(scratch);
    return 0;
}
