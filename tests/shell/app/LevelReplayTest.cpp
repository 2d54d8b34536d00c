// A level played by the scripted player while a demo is recorded ("-record"), then played
// back from the demo alone ("-play"): the game passes through the same states, update for
// update, to the same score, money, customers served and goals. The level is built by the
// loading thread in both runs; the runs differ in the frames drawn.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "game/level/cGame.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/players/LevelPlayer.h"
#include "tests/support/TempDir.h"

using testing_support::GameHarness;

namespace {

// A player whose first level waits: the main menu's start button loads it at once.
GameHarness::Options PlayerWithPendingLevel() {
    sProfile profile = game_test::Profile(u"Anna");
    profile.levelStartFlag = 1;
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({profile}, u"Anna")}};
    return options;
}

// What one update left behind. The level is read only once the loading thread has handed it
// over; the generator's state only outside a load, when no second thread may draw from it.
std::string StateLine(GameHarness& game) {
    std::string line = std::to_string(game.app->mUpdateCount) + " screen " + std::to_string(game.CurrentScreenSlot()) +
                       " dialog " + std::to_string(game.TopDialogId());
    const bool loading = game.app->mLoadingThreadStarted && !game.app->mLoadingHandedOver;
    if (!loading) line += " rand " + std::to_string(gRand.seed);
    if (auto* level = dynamic_cast<cGame*>(game.app->GetRunningLevel()); level != nullptr && !loading) {
        line += " clock " + std::to_string(level->elapsedMs) + " score " + std::to_string(level->levelScore) +
                " customers " + std::to_string(level->customers.size()) + " served " +
                std::to_string(std::accumulate(level->stats.servedPerKind.begin(), level->stats.servedPerKind.end(), 0)) +
                " lost " + std::to_string(level->stats.lostCustomers) + " tasks " + std::to_string(level->tasks.taskCount) +
                " goals";
        for (const cGoalProgress& goal : level->goals) line += " " + std::to_string(goal.status);
    }
    if (gCurrentProfile != nullptr) line += " money " + std::to_string(gCurrentProfile->money);
    return line;
}

struct Recording {
    std::vector<std::string> lines;
    level_player::LevelOutcome outcome;
};

// How a run is driven: frames drawn every n-th time the loop asks (0: none), and the loop
// paced by the display's refresh.
struct Pace {
    int drawEvery = 0;
    bool refreshPaced = false;
};

void ApplyPace(GameHarness& game, const Pace& pace) {
    game.app->drawEvery = pace.drawEvery;
    game.app->mRefreshPaced = pace.refreshPaced;
}

// From the start through the main menu into the first level, played to its result and left.
// The level is built by the loading thread while updates go on.
Recording RecordLevel(const std::string& demo, const Pace& pace) {
    Recording recording;
    GameHarness::Options options = PlayerWithPendingLevel();
    options.recordDemo = demo;
    options.randomSeed = 97531;
    GameHarness game(options);
    ApplyPace(game, pace);
    game.app->afterUpdate = [&] { recording.lines.push_back(StateLine(game)); };
    EXPECT_TRUE(game.WaitForLoadingThread());
    EXPECT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_LOADING; }, 3000));
    EXPECT_TRUE(game.FinishFade());
    EXPECT_TRUE(game.StepUntil([&] { return game.ClickObject("btnClickHere"); }, 50));
    EXPECT_TRUE(game.FinishFade());
    EXPECT_TRUE(game.StepUntil([&] { return game.ClickObject("btnStart"); }, 100));
    EXPECT_TRUE(game.StepUntil([&] { return game.app->GetRunningLevel() != nullptr && game.app->IsScreenFadeFinished(); },
                               200000));
    level_player::LevelPlayer player(game);
    recording.outcome = player.Play();
    EXPECT_TRUE(recording.outcome.reachedResult) << recording.outcome.failure;
    EXPECT_TRUE(player.LeaveResult());
    game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_MAP && game.app->IsScreenFadeFinished(); }, 1000);
    game.app->afterUpdate = nullptr;
    return recording;  // the harness ends: the demo is written
}

std::vector<std::string> PlayBack(const std::string& demo, size_t updates, const Pace& pace) {
    std::vector<std::string> lines;
    GameHarness::Options options = PlayerWithPendingLevel();
    options.playDemo = demo;
    options.randomSeed = 1;  // the demo's seed replaces it
    GameHarness game(options);
    ApplyPace(game, pace);
    game.app->afterUpdate = [&] { lines.push_back(StateLine(game)); };
    for (int guard = 0; lines.size() < updates && guard < 10 * int(updates) && !game.app->mShutdown; ++guard) {
        game.WaitForLoadingThread();
        game.Step(1);
    }
    game.app->afterUpdate = nullptr;
    return lines;
}

void ExpectSameRun(const Recording& recorded, const std::vector<std::string>& replayed) {
    ASSERT_GE(replayed.size(), recorded.lines.size());
    for (size_t i = 0; i < recorded.lines.size(); ++i) ASSERT_EQ(replayed[i], recorded.lines[i]) << "update " << i + 1;
}

class LevelReplay : public ::testing::Test {
protected:
    std::string Demo() const { return dir.Str() + "/level.dmo"; }
    testing_support::TempDir dir;
};

TEST_F(LevelReplay, ARunReplaysUpdateForUpdateWhileFramesAreDrawn) {
    // Recorded without a frame drawn, replayed drawing now and then: nothing the frames do
    // may change the run. A frame costs far more than an update under the sanitizers, so one
    // in two hundred is drawn.
    const Recording recorded = RecordLevel(Demo(), Pace{0, false});
    ASSERT_TRUE(recorded.outcome.won);
    ASSERT_GT(recorded.outcome.served, 0);
    ExpectSameRun(recorded, PlayBack(Demo(), recorded.lines.size(), Pace{200, false}));
}

TEST_F(LevelReplay, ARunPacedByTheRefreshReplaysUpdateForUpdate) {
    // Paced by the refresh, the loop runs extra updates between frames as the rate asks, and
    // after a frame drawn follows the refresh; the replay runs them from the recorded rate,
    // drawing no frame. Under the sanitizers a frame drawn costs far more than an update, so
    // the recording draws one in a hundred: enough to follow the refresh now and then.
    const Recording recorded = RecordLevel(Demo(), Pace{100, true});
    ASSERT_TRUE(recorded.outcome.won);
    ExpectSameRun(recorded, PlayBack(Demo(), recorded.lines.size(), Pace{0, true}));
}

}  // namespace
