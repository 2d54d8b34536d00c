// The game's start-up on the built data, as a player meets it: a fresh process, started with a
// real window (windowed, then full screen on the desktop: a returning player's profile says
// which), from its start to the main menu's first frame shown in the window, the splash's own
// playing time left out, paired in turns with a bare program that starts the same window
// system, opens a window of the same size and mode and shows one frame (the ratio of the two is
// the headline); then, in the same processes, the
// main menu at rest (the share of one core the whole process uses, and its frames), where the
// main menu's resident memory lies, and the time from a close request to the process's end.
// After that, warm rounds in this process, headless: each step's processor time and what the
// loading thread spent its time on.
//   bench_startup [pairs [rounds [rest-seconds]]]
// Goals: a fresh process at most 1.3 times the bare program in the same mode; at rest at most
// 5 % of one core; at most 45 MiB resident at the main menu; an exit in at most 150 ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameBench.h"
#include "BenchSupport.h"
#include "MemoryBreakdown.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Window.h"
#include "framework/DeveloperKeys.h"
#include "graphics/memory/MemoryImage.h"
#include "base/CriticalSection.h"
#include "framework/widgets/WidgetManager.h"
#include "gui/data/ProfileStore.h"
#include "gui/screens/CBaseMenu.h"

namespace {

using bench::Ms;
using bench::ResidentKiB;
using Clock = bench::WallClock;

struct Round {
    double init = 0, load = 0, menu = 0;  // wall-clock time
    double initCpu = 0, loadCpu = 0, menuCpu = 0;  // processor time of the thread doing the step
    double processCpu = 0;  // every thread's processor time from the start to the main menu's frame
    long menuKiB = 0;
    long menuHugeKiB = 0;
    long processFaults = 0;  // every thread's, from the start to the main menu's frame
    std::string report;
    struct Step {
        std::string name;
        double cpu = 0;    // processor time
        long faults = 0;   // fresh memory pages touched
    };
    std::vector<Step> initSteps;
    double Wall() const { return init + load + menu; }
    double Cpu() const { return initCpu + loadCpu + menuCpu; }
};

// The loading thread's own processor time, from the "total" line of its report, plus the
// wall time it waited at the end for the layout pictures decoded beside it and for pictures
// other threads were decoding when it asked for them (time on the way to the menu that no
// processor time of the loading thread shows).
// Page faults of every thread of the process that needed no disk read, from /proc.
long ProcessMinorPageFaults() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');  // the program name may hold spaces
    long faults = 0;
    if (name != std::string::npos &&
        std::sscanf(text.c_str() + name + 1, " %*c %*d %*d %*d %*d %*d %*u %ld", &faults) != 1)
        return 0;
    return faults;
}

// Resident memory backed by transparent huge pages.
long HugePageKiB() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("AnonHugePages:", 0) == 0) return std::strtol(line.c_str() + 14, nullptr, 10);
    return 0;
}

double LoadCpuOf(const std::string& report) {
    const size_t line = report.rfind("total");
    double wall = 0, cpu = 0;
    if (line == std::string::npos || std::sscanf(report.c_str() + line, "total %lf ms %lf ms cpu", &wall, &cpu) != 2)
        return 0;
    double waited = 0;
    for (const char* wait : {"waiting for the layout pictures", "waiting for pictures"}) {
        const size_t at = report.find(wait);
        double ms = 0;
        if (at != std::string::npos && std::sscanf(report.c_str() + at + std::strlen(wait), "%lf ms", &ms) == 1)
            waited += ms;
    }
    return cpu + waited;
}

Round RunOnce(const std::string& scratch) {
    platform::ManualClock clock(1000);
    Round round;
    const std::clock_t process0 = std::clock();
    const long processFaults0 = ProcessMinorPageFaults();
    const double c0 = platform::ThreadCpuMilliseconds();
    const auto t0 = Clock::now();
    double lapStart = c0;
    long faultsStart = platform::ThreadMinorPageFaults();
    auto lap = [&](const char* step) {
        const double now = platform::ThreadCpuMilliseconds();
        const long faults = platform::ThreadMinorPageFaults();
        round.initSteps.push_back({step, now - lapStart, faults - faultsStart});
        lapStart = now;
        faultsStart = faults;
    };
    auto app = bench::StartGame(clock, scratch, "bench_startup", lap);
    app->RunLoopStep();  // the splash's first frame
    lap("splash's first frame");
    const auto t1 = Clock::now();
    round.initCpu = platform::ThreadCpuMilliseconds() - c0;

    app->StartLoadingThread();
    bench::WaitForLoadingThread(*app);
    const auto t2 = Clock::now();
    round.report = app->GetLoadingReport();
    round.loadCpu = LoadCpuOf(round.report);
    const double c2 = platform::ThreadCpuMilliseconds();

    // The splash and the loading screen are skipped: straight to the main menu at black.
    app->SwitchScreen(SCREEN_MAIN_MENU, SCREEN_SPLASH);
    app->mWidgetManager->MarkAllDirty();
    app->DrawIfDirty();
    const auto t3 = Clock::now();
    round.menuCpu = platform::ThreadCpuMilliseconds() - c2;
    round.processCpu = 1000.0 * static_cast<double>(std::clock() - process0) / CLOCKS_PER_SEC;
    round.processFaults = ProcessMinorPageFaults() - processFaults0;
    for (int i = 0; i < 100; ++i) app->RunLoopStep();
    round.menuKiB = ResidentKiB();
    round.menuHugeKiB = HugePageKiB();

    round.init = Ms(t0, t1);
    round.load = Ms(t1, t2);
    round.menu = Ms(t2, t3);
    app->mInMainLoop = false;
    app.reset();
    return round;
}

}  // namespace

void WarmRounds(int rounds) {
    const bench::ScratchFolder scratchFolder("bench_startup");
    const std::string& scratch = scratchFolder.Path();
    bench::MessageBoxLog messages;

    const long anchorKiB = ResidentKiB();
    std::vector<Round> results;
    for (int i = 0; i < rounds; ++i) results.push_back(RunOnce(scratch));
    // The first round is what a player's start costs: a fresh process touches all its memory
    // for the first time (on some machines each fresh page costs tens of microseconds); later
    // rounds reuse memory the process already has.
    const Round first = results.front();
    // The goal is judged by processor time: on a shared machine the wall clock also counts the
    // other processes' slices. Both are printed.
    std::sort(results.begin(), results.end(), [](const Round& a, const Round& b) { return a.Cpu() < b.Cpu(); });
    const Round& median = results[results.size() / 2];

    std::printf("warm rounds in this process, headless: median of %d rounds by processor time\n", rounds);
    std::printf("                                                         cpu ms   wall ms\n");
    auto row = [](const char* what, double cpu, double wall, const char* verdict) {
        std::printf("  %-52s %8.1f  %8.1f  %s\n", what, cpu, wall, verdict);
    };
    row("to the first frame (window, manifest, fonts, splash)", median.initCpu, median.init, "");
    row("start-up load on the loading thread (and its waits)", median.loadCpu, median.load, "");
    const double toLoaded = median.initCpu + median.loadCpu;
    row("to the end of the loading screen", toLoaded, median.init + median.load, toLoaded < 500 ? "ok" : "OVER");
    row("main menu's first frame after the load", median.menuCpu, median.menu, "");
    row("to the main menu's first frame (splash excluded)", median.Cpu(), median.Wall(),
        median.Cpu() < 500 ? "ok" : "OVER");
    row("  the same, every thread's processor time", median.processCpu, median.Wall(), "");
    row("first round (a fresh process), to the main menu", first.Cpu(), first.Wall(), first.Cpu() < 500 ? "ok" : "OVER");
    row("  the same, every thread's processor time", first.processCpu, first.Wall(), "");
    std::printf("  first round's page faults, every thread: %ld; median round's: %ld\n", first.processFaults,
                median.processFaults);
    std::printf("to the first frame, processor time of each step:\n");
    for (const Round::Step& step : median.initSteps)
        std::printf("%-36s %8.1f ms cpu %7ld page faults\n", step.name.c_str(), step.cpu, step.faults);
    std::printf("what the loading thread spent its time on:\n%s", median.report.c_str());
    std::printf("the same in the first round (a fresh process):\n%s", first.report.c_str());
    std::printf("resident memory: running main menu %ld KiB, before the game (anchor) %ld KiB, ratio %.2f\n",
                median.menuKiB, anchorKiB, anchorKiB > 0 ? static_cast<double>(median.menuKiB) / anchorKiB : 0.0);
    std::printf("  of the main menu's resident memory, in huge pages: %ld KiB\n", median.menuHugeKiB);
    messages.Print();
}

namespace {

using bench::Median;
using FreshClock = std::chrono::steady_clock;  // the system's monotonic clock: one for every process

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(FreshClock::now().time_since_epoch()).count();
}

// What a fresh child process tells: when its first frame was shown, how it rested, and when it
// was asked to close (monotonic nanoseconds, shared by all processes of the machine).
struct ChildReport {
    int64_t firstFrameNs = 0, closeRequestedNs = 0;
    double restCpuMs = 0, restWallMs = 0;
    long restFrames = 0;
    std::string memory;  // the breakdown's lines
    bool ok = false;
};

// Where the memory of the game's pictures lies: their own pixels (32-bit or palette), the
// display's textures of them, the caches made for drawing, and the largest pictures.
void PrintPictureMemory(VornAppBase& app) {
    std::vector<ImageMemoryRow> rows;
    {
        CritSectGuard guard(app.DisplayLock());
        for (MemoryImage* image : app.mMemoryImageSet) rows.push_back(DescribeImageMemory(*image));
    }
    int64_t bits = 0, palettized = 0, surfaces = 0, textures = 0, caches = 0;
    for (const ImageMemoryRow& r : rows) {
        bits += r.bits, palettized += r.palettized, surfaces += r.surface, textures += r.texture;
        caches += r.nativeAlpha + r.rlAlpha + r.rlAdditive;
    }
    std::printf("memory-line   pictures: %zu; 32-bit pixels %.1f MiB, palette pixels %.1f MiB, surfaces %.1f MiB, "
                "textures %.1f MiB, drawing caches %.1f MiB\n",
                rows.size(), bits / 1048576.0, palettized / 1048576.0, surfaces / 1048576.0, textures / 1048576.0,
                caches / 1048576.0);
    // By folder (the name up to its last separator), largest first: what each kind of picture
    // costs at the main menu.
    std::vector<std::pair<std::string, std::pair<int64_t, int>>> folders;
    for (const ImageMemoryRow& r : rows) {
        const size_t cut = r.name.find_last_of("\\/");
        const std::string folder = cut == std::string::npos ? "(no folder)" : r.name.substr(0, cut);
        auto it = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (it == folders.end()) it = folders.insert(folders.end(), {folder, {0, 0}});
        it->second.first += r.Total();
        ++it->second.second;
    }
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    for (size_t i = 0; i < folders.size() && i < 12; ++i)
        std::printf("memory-line     %6.2f MiB in %4d pictures of %s\n", folders[i].second.first / 1048576.0,
                    folders[i].second.second, folders[i].first.c_str());
    std::sort(rows.begin(), rows.end(), [](const ImageMemoryRow& a, const ImageMemoryRow& b) { return a.Total() > b.Total(); });
    for (size_t i = 0; i < rows.size() && i < 8; ++i)
        std::printf("memory-line     %6.2f MiB %4dx%-4d %s%s\n", rows[i].Total() / 1048576.0, rows[i].width, rows[i].height,
                    rows[i].name.empty() ? "(unnamed)" : rows[i].name.c_str(), rows[i].texture > 0 ? " (with a texture)" : "");
}

// The game at rest at the main menu for `seconds` of wall time on its own loop (after a short
// settling time): the process's processor time meanwhile and the frames drawn; then where its
// memory lies.
void RestAtTheMainMenu(GameApp& app, double seconds) {
    auto runFor = [&app](double s) {
        const auto end = FreshClock::now() + std::chrono::duration<double>(s);
        while (FreshClock::now() < end && app.RunLoopStep()) {
        }
    };
    runFor(0.5);
    const std::clock_t cpu0 = std::clock();
    const auto wall0 = FreshClock::now();
    const long frames0 = app.mDrawCount.load();
    runFor(seconds);
    const std::clock_t cpu1 = std::clock();
    const double wallMs = std::chrono::duration<double, std::milli>(FreshClock::now() - wall0).count();
    std::printf("rest %.3f %.3f %ld\n", 1000.0 * static_cast<double>(cpu1 - cpu0) / CLOCKS_PER_SEC, wallMs,
                app.mDrawCount.load() - frames0);
    const bench::MemoryBreakdown b = bench::ReadMemoryBreakdown();
    std::printf("memory %.1f\n", b.TotalKiB() / 1024.0);
    bench::PrintMemoryBreakdown(b, "memory-line ");
    PrintPictureMemory(app);
}

// A close request, as the window system sends one when the window is closed.
void RequestClose(uint32_t window) {
    std::printf("close-requested %lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    platform::PostWindowMessage({window, platform::WM_CLOSE, 0, 0});
}

// The game as a player starts it, with its real window, up to the main menu's first frame (the
// splash's playing time left out: the menu comes as soon as the load has ended); then the game's
// own loop at the main menu, a close request, and the game's own way out.
// A returning player who plays in the mode asked for (a first start opens full screen).
void MakeReturningPlayer(const std::string& folder, bool fullScreen) {
    ResetProfileStore();
    LoadProfiles(folder + "/profile.dat");
    CreateProfile(u"Bench");
    gCurrentProfile->fullScreen = fullScreen ? 1 : 0;
    SaveProfiles();
    ResetProfileStore();
}

int ChildGame(bool fullScreen, double restSeconds) {
    bench::PrepareGameBench();
    const bench::ScratchFolder scratch("bench_startup_child");
    MakeReturningPlayer(scratch.Path(), fullScreen);
    bench::MessageBoxLog messages;
    auto* app = new GameApp(VORN_GAME_DIR);  // as the program's own main makes it
    if (!app->StartupError().empty()) {
        std::fprintf(stderr, "bench_startup: %s\n", app->StartupError().c_str());
        return 1;
    }
    app->SetSettingsStore(std::make_unique<platform::SettingsStore>("VornBench", scratch.Path() + "/settings"));
    app->SetPlayerFolder(scratch.Path());
    app->mWindowed = !fullScreen;
    app->Init();
    if (app->GetMainWindow() == nullptr) return 1;
    app->GetMainWindow()->Show();
    app->mInMainLoop = true;
    app->RunLoopStep();  // the splash's first frame
    app->StartLoadingThread();
    bench::WaitForLoadingThread(*app);
    app->SwitchScreen(SCREEN_MAIN_MENU, SCREEN_SPLASH);
    app->mWidgetManager->MarkAllDirty();
    app->DrawIfDirty();
    std::printf("first-frame %lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    app->StartCursorThread();  // as the game's own start does
    RestAtTheMainMenu(*app, restSeconds);
    RequestClose(app->GetMainWindow()->Id());
    app->mInMainLoop = false;
    app->Start();  // the game's own loop, which takes the close request, and its own end
    if (std::getenv("VORN_EXIT_STEPS")) std::fprintf(stderr, "start returned %lld\n", static_cast<long long>(NowNs()));
    delete app;
    if (std::getenv("VORN_EXIT_STEPS")) std::fprintf(stderr, "deleted %lld\n", static_cast<long long>(NowNs()));
    return 0;
}

// A bare program of the same kind: the window system started, a window of the game's size and
// mode, one frame shown; then waiting for messages until the close request.
int ChildBare(bool fullScreen, double restSeconds) {
    std::string error;
    auto pump = platform::CreateEventPump(&error);
    platform::WindowOptions options;
    options.title = "bare";
    options.width = 1024;
    options.height = 768;
    options.fullScreen = fullScreen;
    auto window = pump ? platform::CreateAppWindow(options, &error) : nullptr;
    if (!window) {
        std::fprintf(stderr, "bench_startup: no window (%s)\n", error.c_str());
        return 1;
    }
    const std::vector<uint32_t> frame(1024 * 768, 0xFF000000u);
    window->Present(frame.data(), 1024, 768, 1024 * 4);
    std::printf("first-frame %lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    const auto restEnd = FreshClock::now() + std::chrono::duration<double>(0.5 + restSeconds);
    platform::WindowMessage m;
    bool closeRequested = false;
    while (true) {
        if (!closeRequested && FreshClock::now() >= restEnd) {
            RequestClose(window->Id());
            closeRequested = true;
        }
        if (!pump->WaitMessage(m, 10)) continue;
        if (m.message == platform::WM_CLOSE && closeRequested) break;
        if (m.message == platform::WM_PAINT) window->Present(frame.data(), 1024, 768, 1024 * 4);
    }
    window.reset();
    pump.reset();
    return 0;
}

// Runs `command` (this program in a child role) and reads its report; the start is taken just
// before the command is started and the end once it has exited.
ChildReport RunChild(const std::string& command, int64_t& startNs, int64_t& endNs) {
    ChildReport r;
    std::fflush(stdout);
    startNs = NowNs();
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return r;
    char line[1024];
    long long value = 0;
    while (std::fgets(line, sizeof line, child) != nullptr) {
        if (std::sscanf(line, "first-frame %lld", &value) == 1) r.firstFrameNs = value;
        else if (std::sscanf(line, "close-requested %lld", &value) == 1) r.closeRequestedNs = value;
        else if (std::sscanf(line, "rest %lf %lf %ld", &r.restCpuMs, &r.restWallMs, &r.restFrames) == 3) continue;
        else if (std::strncmp(line, "memory-line ", 12) == 0) r.memory += line + 12;
    }
    r.ok = pclose(child) == 0 && r.firstFrameNs > 0 && r.closeRequestedNs > 0;
    endNs = NowNs();
    return r;
}

struct FreshFigures {
    std::vector<double> gameMs, bareMs, ratios, gameExitMs, bareExitMs, restShare, restFrames;
    std::string memory;
};

void FreshProcesses(const std::string& self, int pairs, double restSeconds) {
    std::printf("fresh processes, with their windows, %d pairs in turns (game, bare program) in each mode, wall time\n",
                pairs);
    for (bool fullScreen : {false, true}) {
        const char* mode = fullScreen ? "full" : "windowed";
        char rest[32];
        std::snprintf(rest, sizeof rest, "%.2f", restSeconds);
        FreshFigures f;
        for (int i = 0; i < pairs; ++i) {
            int64_t s0 = 0, e0 = 0, s1 = 0, e1 = 0;
            const ChildReport game = RunChild("'" + self + "' child-game " + mode + " " + rest + " 2>/dev/null", s0, e0);
            const ChildReport bare = RunChild("'" + self + "' child-bare " + mode + " " + rest + " 2>/dev/null", s1, e1);
            if (!game.ok || !bare.ok) {
                std::printf("  %s: a child failed (game %d, bare %d)\n", mode, game.ok, bare.ok);
                continue;
            }
            f.gameMs.push_back((game.firstFrameNs - s0) / 1e6);
            f.bareMs.push_back((bare.firstFrameNs - s1) / 1e6);
            f.ratios.push_back(f.gameMs.back() / f.bareMs.back());
            f.gameExitMs.push_back((e0 - game.closeRequestedNs) / 1e6);
            f.bareExitMs.push_back((e1 - bare.closeRequestedNs) / 1e6);
            f.restShare.push_back(game.restWallMs > 0 ? 100.0 * game.restCpuMs / game.restWallMs : 0);
            f.restFrames.push_back(game.restWallMs > 0 ? 1000.0 * game.restFrames / game.restWallMs : 0);
            f.memory = game.memory;
        }
        if (f.ratios.empty()) continue;
        std::printf("  %-9s to the main menu's first frame: game %7.1f ms, bare program %6.1f ms, ratio %.2f (goal 1.30 or less)\n",
                    mode, Median(f.gameMs), Median(f.bareMs), Median(f.ratios));
        std::printf("  %-9s main menu at rest: %.1f %% of one core, %.1f frames/s (goal 5 %% or less)\n", mode,
                    Median(f.restShare), Median(f.restFrames));
        std::printf("  %-9s exit after a close request: game %6.1f ms, bare program %6.1f ms (goal 150 ms or less)\n",
                    mode, Median(f.gameExitMs), Median(f.bareExitMs));
        std::printf("  %-9s at the main menu (the last run; goal 45 MiB or less):\n%s", mode, f.memory.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string role = argc > 1 ? argv[1] : "";
    if (role == "child-game" || role == "child-bare") {
        const bool fullScreen = argc > 2 && std::string(argv[2]) == "full";
        const double restSeconds = argc > 3 ? std::max(0.5, std::atof(argv[3])) : 3.0;
        return role == "child-game" ? ChildGame(fullScreen, restSeconds) : ChildBare(fullScreen, restSeconds);
    }
    bench::PrepareGameBench();
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const double restSeconds = argc > 3 ? std::max(0.5, std::atof(argv[3])) : 3.0;
    FreshProcesses(argv[0], pairs, restSeconds);
    WarmRounds(rounds);
    return 0;
}
