// The game played from a new player's first start by the scripted player, only through mouse
// and key messages: the first episode here (VORN_PLAYTHROUGH_EPISODES=4 plays all four, as
// scripts/playthrough.sh does). Prints the table of results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/shell/players/PlayThrough.h"

using testing_support::GameHarness;

namespace {

int EnvNumber(const char* name, int fallback, int low, int high) {
    const char* value = std::getenv(name);
    const int n = value != nullptr ? std::atoi(value) : fallback;
    return n >= low && n <= high ? n : fallback;
}

TEST(PlayThrough, ANewPlayerWinsEveryLevelWithItsGoalsMet) {
    const int episodes = EnvNumber("VORN_PLAYTHROUGH_EPISODES", 1, 1, 4);
    GameHarness game;
    play_through::Options options;
    options.episodes = episodes;
    std::printf("%s\n", play_through::TableHeader().c_str());
    options.onRow = [](const play_through::LevelRow& row) {
        std::printf("%s\n", play_through::TableRow(row).c_str());
        std::fflush(stdout);
    };
    const play_through::Result result = play_through::Run(game, options);
    std::printf("%s\n", play_through::BoardsPlayed(result).c_str());
    std::printf("%s\n", play_through::TableFooter(result, 10 * episodes).c_str());

    EXPECT_EQ(result.failure, "");
    EXPECT_TRUE(result.sawNameDialog);
    EXPECT_TRUE(result.sawMainMenu);
    EXPECT_TRUE(result.sawShop);
    EXPECT_GE(result.slidesSeen, 1);
    EXPECT_GE(result.upgradesBought, 1) << "recommended upgrades were bought";
    ASSERT_EQ(result.rows.size(), size_t(10 * episodes));
    for (const play_through::LevelRow& row : result.rows) {
        SCOPED_TRACE(play_through::TableRow(row));
        EXPECT_TRUE(row.outcome.won);
        EXPECT_EQ(row.outcome.goalsMet, row.outcome.goalCount);
        // A level won early ends while its first guests still sit: their dishes count as service.
        EXPECT_GT(row.outcome.served + row.outcome.dishesServed, 0) << "customers were served";
    }
    if (episodes == 4) {
        EXPECT_TRUE(result.reachedHighScores) << "the final slide leads to the high scores";
    }
}

}  // namespace
