// Loading levels and the memory of a running level, in the game application headless at
// 1024 x 768 on the built data: from the main menu, each level of a list is loaded through the
// loading dialog as a player starts it (the time the loading thread takes, goal under 300 ms),
// played for a while, and left for the main menu; the resident memory is printed after each
// load, so that growth from level to level shows. Then one level is played for a long time
// (customers keep coming and are seated, items fly) and its resident memory printed as it
// goes. The anchor is the resident memory of the main menu before the first level.
// Caches that keep pictures between screens fill over the first visits, up to their bounds;
// so the list is then played in rounds until a round's resident memory stops rising, and the
// growth between the last two rounds is the growth from level to level of a long play.
//   bench_levels [long-run updates]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameBench.h"
#include "framework/widgets/WidgetManager.h"
#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "gui/data/ProfileStore.h"
#include "gui/screens/CBaseDialog.h"
#include "gui/screens/CBaseMenu.h"
#include "shell/app/CLoadingLevelDialog.h"

namespace {

using bench::Ms;
using bench::ResidentKiB;
using Clock = bench::WallClock;

class Game {
public:
    explicit Game(const std::string& scratch) : app(bench::StartGame(clock, scratch, "bench_levels")) {
        app->StartLoadingThread();
        WaitForLoadingThread();
        Step(1);
        StepUntil([&] { return app->IsScreenFadeFinished(); }, 400);
    }
    ~Game() { app->mInMainLoop = false; }

    void Step(int n) {
        const int32_t target = app->mUpdateCount + n;
        for (long guard = 0; app->mUpdateCount < target && !app->mShutdown && guard < 100000L * (n + 1); ++guard)
            app->RunLoopStep();
    }
    bool StepUntil(const std::function<bool()>& done, int updates) {
        for (int i = 0; i < updates && !done(); ++i) Step(1);
        return done();
    }
    void WaitForLoadingThread() { bench::WaitForLoadingThread(*app); }
    void GoTo(int32_t slot, int32_t from) {
        app->RequestScreen(slot, from);
        StepUntil([&] { return app->IsScreenFadeFinished(); }, 400);
    }
    CBaseDialog* TopDialog() const {
        for (auto it = app->mDialogList.rbegin(); it != app->mDialogList.rend(); ++it)
            if (auto* dialog = dynamic_cast<CBaseDialog*>(*it)) return dialog;
        return nullptr;
    }
    cGame* Level() const { return dynamic_cast<cGame*>(app->GetScreen(SCREEN_GAME)); }

    // Loads the profile's current level from the main menu; the loading thread's time in ms,
    // or a negative value when the level did not come up.
    double LoadLevel() {
        app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
        if (!StepUntil([&] { return app->GetLoadingDialog() &&
                                    app->GetLoadingDialog()->GetPhase() == CLoadingLevelDialog::PHASE_LOADING; },
                       200))
            return -1;
        const auto t0 = Clock::now();
        WaitForLoadingThread();
        const double ms = Ms(t0, Clock::now());
        if (!StepUntil([&] { return app->GetLoadingDialog() == nullptr; }, 400)) return -1;
        StepUntil([&] { return app->IsScreenFadeFinished(); }, 400);
        if (Level() == nullptr || !Level()->GetLoadError().empty()) return -1;
        // The level's start dialog is closed by its button, as a player does.
        Step(5);
        if (CBaseDialog* start = TopDialog()) start->OnClick("btnOK");
        Step(100);
        return ms;
    }

    // Plays the running level for `updates` updates as a busy player would: groups whose table
    // wish shows are seated, the clock never runs out, and a frame is drawn every tenth update.
    void Play(int updates) {
        cGame* level = Level();
        for (int i = 0; i < updates && level != nullptr; ++i) {
            for (cCustomer* c : level->customers)
                if (c->IsAlive() && c->IsWaitingForWaiter() && c->IsInSeatQueue()) level->QueueWaiterTask(c);
            if (level->levelTimeMs > 0) level->elapsedMs = std::min(level->elapsedMs, level->levelTimeMs / 2);
            Step(1);
            if (i % 10 != 0) continue;
            app->mWidgetManager->MarkAllDirty();
            app->GameApp::DrawIfDirty();
        }
    }

    platform::ManualClock clock{1000};
    std::unique_ptr<GameApp> app;
};

}  // namespace

int main(int argc, char** argv) {
    bench::PrepareGameBench();
    const int longRun = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 20000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bench::ScratchFolder scratchFolder("bench_levels");
    const std::string& scratch = scratchFolder.Path();
    bench::MessageBoxLog messages;
    {
        Game game(scratch);
        game.GoTo(SCREEN_MAIN_MENU, SCREEN_SPLASH);
        if (!CreateProfile(u"Bench") || gCurrentProfile == nullptr) {
            std::printf("bench_levels: no profile\n");
            return 1;
        }
        const long menuKiB = ResidentKiB();
        std::printf("levels: loading thread time and resident memory after each load (goal: under 300 ms)\n");
        std::printf("  main menu before the first level (anchor)      %8ld KiB\n", menuKiB);
        const int kLevels[][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {0, 0}, {0, 1}, {1, 0}};
        std::vector<double> times;
        long firstKiB = 0, lastKiB = 0;
        for (const auto& [episode, number] : kLevels) {
            gCurrentProfile->currentEpisode = episode;
            gCurrentProfile->currentLevel = number;
            const double ms = game.LoadLevel();
            if (ms < 0) {
                std::printf("  level %d-%02d did not load\n", episode + 1, number + 1);
                return 1;
            }
            times.push_back(ms);
            game.Play(500);
            const long kib = ResidentKiB();
            if (firstKiB == 0) firstKiB = kib;
            lastKiB = kib;
            std::printf("  level %d-%02d  load %7.1f ms %s  after 5 s of play %8ld KiB (%.2f of the menu)\n",
                        episode + 1, number + 1, ms, ms < 300 ? "ok  " : "OVER", kib,
                        static_cast<double>(kib) / menuKiB);
            game.GoTo(SCREEN_MAIN_MENU, SCREEN_GAME);
        }
        std::sort(times.begin(), times.end());
        std::printf("  level load: median %.1f ms, slowest %.1f ms %s\n", times[times.size() / 2], times.back(),
                    times.back() < 300 ? "ok" : "OVER");
        std::printf("  growth from the first level to the last: %+ld KiB\n", lastKiB - firstKiB);

        // Rounds of the first visits' levels until one rises no more than 1 MiB over the one
        // before (at most kMostRounds): the largest resident figure of each round.
        const int kRoundLevels = 5, kMostRounds = 8;
        const long kSettledKiB = 1024;
        std::printf("rounds of the levels 1-01, 1-02, 2-01, 3-01, 4-01 until the memory settles:\n");
        long previousKiB = 0, roundGrowth = 0;
        int round = 1;
        for (; round <= kMostRounds; ++round) {
            long roundKiB = 0;
            std::printf("  round %d:", round);
            for (int i = 0; i < kRoundLevels; ++i) {
                gCurrentProfile->currentEpisode = kLevels[i][0];
                gCurrentProfile->currentLevel = kLevels[i][1];
                if (game.LoadLevel() < 0) {
                    std::printf(" level %d-%02d did not load\n", kLevels[i][0] + 1, kLevels[i][1] + 1);
                    return 1;
                }
                game.Play(500);
                const long kib = ResidentKiB();
                roundKiB = std::max(roundKiB, kib);
                std::printf(" %ld", kib);
                game.GoTo(SCREEN_MAIN_MENU, SCREEN_GAME);
            }
            std::printf(" KiB, largest %ld", roundKiB);
            if (previousKiB != 0) {
                roundGrowth = roundKiB - previousKiB;
                std::printf(" (%+ld)", roundGrowth);
            }
            std::printf("\n");
            if (previousKiB != 0 && roundGrowth <= kSettledKiB) break;
            previousKiB = roundKiB;
        }
        std::printf("  growth from level to level (round %d over round %d, largest figures): %+ld KiB%s\n",
                    std::min(round, kMostRounds), std::min(round, kMostRounds) - 1, roundGrowth,
                    round > kMostRounds ? " (not settled)" : "");

        gCurrentProfile->currentEpisode = 0;
        gCurrentProfile->currentLevel = 0;
        if (game.LoadLevel() < 0) return 1;
        std::printf("one level played for %d updates (%.0f s of play):\n", longRun, longRun / 100.0);
        const int kSteps = 5;
        long startKiB = ResidentKiB();
        std::printf("  at the start   %8ld KiB\n", startKiB);
        for (int s = 1; s <= kSteps; ++s) {
            game.Play(longRun / kSteps);
            std::printf("  after %5.0f s  %8ld KiB (%+ld)\n", longRun / 100.0 * s / kSteps, ResidentKiB(),
                        ResidentKiB() - startKiB);
        }
    }
    messages.Print();
    return 0;
}
