// The game played from a new player's first start by the scripted player, only through mouse
// and key messages: the first episode here (VORN_PLAYTHROUGH_EPISODES=4 plays all four, as
// scripts/playthrough.sh does; VORN_PLAYTHROUGH_FIRST_EPISODE=N, 1-based, starts at episode N
// with the profile of a player who won the earlier ones; VORN_PLAYTHROUGH_SEED=N seeds the game
// with N). Prints the table of results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "game/level/cGame.h"
#include "game/shop/cUpgradeCatalog.h"
#include "gui/data/ProfileStore.h"
#include "tests/shell/players/ArrivingPlayer.h"
#include "tests/shell/players/PlayThrough.h"

using testing_support::GameHarness;

namespace {

int EnvNumber(const char* name, int fallback, int low, int high) {
    const char* value = std::getenv(name);
    const int n = value != nullptr ? std::atoi(value) : fallback;
    return n >= low && n <= high ? n : fallback;
}

// A player arriving at the third episode: the first two won with every goal, the third open
// and current, the money of those levels less the recommended upgrades bought on the way.
TEST(PlayThrough, AnArrivingPlayerHasWonTheEarlierEpisodes) {
    GameHarness game;
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(play_through::CreateArrivingProfile(u"Later", 2));
    ASSERT_NE(gCurrentProfile, nullptr);
    const sProfile& p = *gCurrentProfile;
    EXPECT_EQ(NameOf(p.name), u"Later");
    EXPECT_EQ(p.currentEpisode, 2);
    EXPECT_EQ(p.currentLevel, 0);
    EXPECT_EQ(p.furthestEpisode, 2u);
    EXPECT_EQ(p.furthestLevel, 0u);
    EXPECT_GE(p.episodeUnlockCount, 2) << "the map opens the third episode";
    int64_t earned = 0;
    for (int e = 0; e < 2; ++e)
        for (int l = 0; l < 10; ++l) {
            EXPECT_EQ(p.GetLevelRating(e, l), 4) << e << "-" << l;
            earned += play_through::GoodScore(LevelTasks()[size_t(e * 10 + l)]);
        }
    EXPECT_EQ(p.GetLevelRating(2, 0), 0);
    // Every recommendation of the two episodes is bought, and paid for.
    int64_t spent = 0;
    for (int e = 0; e < 2; ++e) {
        cUpgradeCatalog& catalogue = UpgradeCatalog(e);
        for (int l = 0; l < 10; ++l)
            for (const auto& [name, wanted] : LevelTasks()[size_t(e * 10 + l)].buyList) {
                const cUpgrade* upgrade = catalogue.FindUpgrade(name);
                ASSERT_NE(upgrade, nullptr) << name;
                EXPECT_GE(p.GetUpgradeLevel(e, upgrade->id), wanted) << "episode " << e << " " << name;
            }
        for (const cUpgrade* upgrade : catalogue.Upgrades())
            for (int n = upgrade->defaultLevel + 1; n <= p.GetUpgradeLevel(e, upgrade->id); ++n)
                spent += upgrade->Item(n)->cost;
    }
    EXPECT_GT(spent, 0);
    EXPECT_EQ(p.money, earned - spent);
    EXPECT_EQ(int64_t(p.totalScore), earned);
    // The later episodes' restaurants are as a new player's.
    for (const cUpgrade* upgrade : UpgradeCatalog(2).Upgrades())
        EXPECT_EQ(p.GetUpgradeLevel(2, upgrade->id), upgrade->defaultLevel) << upgrade->name;
    // Saved: read back as the game reads the file at its next start.
    const std::string path = ProfilePath();
    const int32_t money = p.money;
    ResetProfileStore();
    ASSERT_TRUE(LoadProfiles(path));
    ASSERT_NE(gCurrentProfile, nullptr);
    EXPECT_EQ(gCurrentProfile->currentEpisode, 2);
    EXPECT_EQ(gCurrentProfile->money, money);
    EXPECT_FALSE(play_through::CreateArrivingProfile(u"Later", 1)) << "the name is taken";
}

// The closing line counts a level as won only when every goal of it is met (the game lets a
// player go on with one goal level of three) and says how many goals were missed, and where.
TEST(PlayThroughTable, TheLastLineCountsLevelsWithEveryGoalMet) {
    auto row = [](int level, bool reached, int met, int count) {
        play_through::LevelRow r;
        r.level = level;
        r.outcome.reachedResult = reached;
        r.outcome.won = met > 0;
        r.outcome.goalsMet = met;
        r.outcome.goalCount = count;
        return r;
    };
    struct Case {
        std::vector<play_through::LevelRow> rows;
        const char* line;
    };
    const Case cases[] = {
        {{row(0, true, 3, 3), row(1, true, 2, 2)}, "levels won: 2 of 10, goals missed: 0"},
        {{row(0, true, 3, 3), row(1, true, 2, 3)}, "levels won: 1 of 10, goals missed: 1 (1-2)"},
        {{row(0, true, 1, 3), row(1, true, 0, 2), row(2, true, 1, 1)},
         "levels won: 1 of 10, goals missed: 4 (1-1, 1-2)"},
        {{row(0, false, 0, 2)}, "levels won: 0 of 10, goals missed: 2 (1-1)"},
    };
    for (const Case& c : cases) {
        play_through::Result result;
        result.rows = c.rows;
        EXPECT_EQ(play_through::TableFooter(result, 10), c.line);
    }
}

TEST(PlayThrough, ANewPlayerWinsEveryLevelWithItsGoalsMet) {
    const int episodes = EnvNumber("VORN_PLAYTHROUGH_EPISODES", 1, 1, 4);
    const int first = EnvNumber("VORN_PLAYTHROUGH_FIRST_EPISODE", 1, 1, episodes) - 1;
    const int levels = 10 * (episodes - first);
    // Another seed plays other customers, wishes and dishes: balance that holds for one seed
    // only shows up there.
    GameHarness::Options harness;
    harness.randomSeed = uint32_t(EnvNumber("VORN_PLAYTHROUGH_SEED", int(harness.randomSeed), 1, 1 << 30));
    GameHarness game(harness);
    play_through::Options options;
    options.episodes = episodes;
    options.firstEpisode = first;
    std::printf("%s\n", play_through::TableHeader().c_str());
    options.onRow = [](const play_through::LevelRow& row) {
        std::printf("%s\n", play_through::TableRow(row).c_str());
        std::fflush(stdout);
    };
    const play_through::Result result = play_through::Run(game, options);
    std::printf("%s\n", play_through::BoardsPlayed(result).c_str());
    std::printf("%s\n", play_through::TableFooter(result, levels).c_str());

    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.sawNameDialog, first == 0) << "only a new player is asked for a name";
    EXPECT_TRUE(result.sawMainMenu);
    EXPECT_TRUE(result.sawShop);
    EXPECT_GE(result.slidesSeen, 1);
    EXPECT_GE(result.upgradesBought, 1) << "recommended upgrades were bought";
    ASSERT_EQ(result.rows.size(), size_t(levels));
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
