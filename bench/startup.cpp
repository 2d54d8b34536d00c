// The game's start-up, headless at 1024 x 768 on the built data: from constructing the game
// application to its first frame (window, manifest, fonts, splash), the start-up load on the
// loading thread (what each step cost), and the main menu's first frame, the splash's own
// playing time excluded. Then the resident memory of the running main menu beside the
// process's own before the game started (the anchor). Goal: under 0.5 s to the end of the
// load and to the main menu's first frame.
//   bench_startup [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "GameBench.h"
#include "platform/Clock.h"
#include "framework/widgets/WidgetManager.h"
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

int main(int argc, char** argv) {
    bench::PrepareGameBench();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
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

    std::printf("start-up of the game, median of %d rounds by processor time (goal: under 500 ms each)\n", rounds);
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
    return 0;
}
