// One level played by one style of the scripted player under several seeds, as
// scripts/balance.sh asks for it: a player who arrives at the level having won the earlier
// ones (a new player for the first level) plays it once per seed, only through mouse and key
// messages, and one line per seed is printed for the script to gather:
//   balance <episode>-<level> <style> seed <n> goals <met>/<count> progress <0..1>
//     score <score> target <score goal or 0> elapsed <ms> time <level ms> timegoal <0|1>
//     money <earned> [<each goal as "type count/target ok|failed">]
// VORN_BALANCE_LEVEL (1-1 .. 4-10), VORN_BALANCE_STYLE (expert, casual), VORN_BALANCE_SEEDS
// (the seeds 1..N, default 8). Run on request only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/level/cLevelTask.h"
#include "tests/shell/players/PlayThrough.h"

using testing_support::GameHarness;

namespace {

std::string Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

TEST(LevelBalance, DISABLED_OneLevelUnderSeveralSeeds) {
    int episode = 0, level = 0;
    const std::string name = Env("VORN_BALANCE_LEVEL", "1-1");
    ASSERT_EQ(std::sscanf(name.c_str(), "%d-%d", &episode, &level), 2) << name;
    ASSERT_TRUE(episode >= 1 && episode <= 4 && level >= 1 && level <= 10) << name;
    const std::string style = Env("VORN_BALANCE_STYLE", "expert");
    ASSERT_TRUE(style == "expert" || style == "casual") << style;
    const int seeds = std::clamp(std::atoi(Env("VORN_BALANCE_SEEDS", "8").c_str()), 1, 1000);

    for (int seed = 1; seed <= seeds; ++seed) {
        GameHarness::Options harness;
        harness.randomSeed = uint32_t(seed);
        GameHarness game(harness);
        play_through::Options options;
        options.episodes = episode;
        options.firstEpisode = episode - 1;
        options.firstLevel = level - 1;
        options.style = style == "casual" ? level_player::Style::kCasual : level_player::Style::kExpert;
        options.attemptsPerLevel = 1;
        int rows = 0;
        play_through::LevelRow played;
        options.onRow = [&](const play_through::LevelRow& row) {
            played = row;
            ++rows;
        };
        options.finished = [&] { return rows > 0; };
        const play_through::Result result = play_through::Run(game, options);
        ASSERT_EQ(rows, 1) << name << " seed " << seed << ": " << result.failure;
        ASSERT_EQ(played.episode * 10 + played.level, (episode - 1) * 10 + level - 1) << "seed " << seed;

        const cLevelTask& task = LevelTasks()[size_t(LevelTaskIndex(episode - 1, level - 1))];
        int target = 0;
        bool timeGoal = false;
        for (const cTaskGoal& goal : task.goals) {
            if (goal.type == kGoalScore) target = goal.count;
            timeGoal = timeGoal || goal.timeMs > 0;
        }
        const level_player::LevelOutcome& o = played.outcome;
        std::printf("balance %s %s seed %d goals %d/%d progress %.3f score %d target %d elapsed %d time %d timegoal %d "
                    "money %d [%s]\n",
                    name.c_str(), style.c_str(), seed, o.goalsMet, o.goalCount, o.goalProgress, o.score, target,
                    o.elapsedMs, task.timeMs, timeGoal ? 1 : 0, played.moneyEarned, o.goalDetail.c_str());
        std::fflush(stdout);
    }
}

}  // namespace
