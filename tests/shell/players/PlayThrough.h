#pragma once
// The whole game played by a scripted player, as a new player meets it: the splash, the name
// dialog, the main menu, the story slides, the episode map, the shop (it buys the recommended
// upgrades it can afford), each level's start dialog, the level itself (LevelPlayer), its
// result dialog, and after the last level the final slide and the high-score table. Only
// mouse and key messages reach the game; its state is read to choose where to click and to
// fill the table of results.
#include <functional>
#include <string>
#include <vector>

#include "tests/shell/players/LevelPlayer.h"
#include "tests/support/GameHarness.h"

namespace play_through {

// One level as the table shows it: the last attempt at it.
struct LevelRow {
    int episode = 0;
    int level = 0;  // 0-based within its episode
    int attempts = 0;
    level_player::LevelOutcome outcome;
    int money = 0;   // the player's money after the level's result
    int rating = 0;  // goal level reached (0..3)
    double seconds = 0;  // real time the level took to play
};

struct Options {
    int episodes = 4;          // the run ends after this episode (1..4)
    // The episode the run starts at (0..3): above 0 the player arrives there with the profile
    // of one who has won every earlier level (CreateArrivingProfile) and meets no name dialog.
    int firstEpisode = 0;
    int attemptsPerLevel = 2;  // a lost level is played again this often before the run stops
    bool buyUpgrades = true;
    std::u16string playerName = u"Robot";
    // Updates a level may take (level clock, minigames and dialogs).
    int maxLevelUpdates = 200000;
    // Called with each finished level's row (the table grows while the run goes on).
    std::function<void(const LevelRow&)> onRow;
    // Called between updates before each decision of the run and of the level player; it may
    // click and step the game itself (the screen tour photographs what it meets).
    std::function<void()> beforeDecision;
    // The run ends as soon as this returns true (checked before each decision).
    std::function<bool()> finished;
};

struct Result {
    std::vector<LevelRow> rows;
    int upgradesBought = 0;
    int slidesSeen = 0;
    bool sawMainMenu = false;
    bool sawNameDialog = false;
    bool sawShop = false;
    bool reachedHighScores = false;  // the final slide led to the high-score table
    std::string failure;  // why the run stopped before its end, empty otherwise
    // Levels whose every goal was met.
    int LevelsWon() const;
};

Result Run(testing_support::GameHarness& game, const Options& options);

// The table: a header, one row per level, and the closing line "levels won: N of M, goals
// missed: K (the levels that missed them)", a level counting as won when every goal is met.
std::string TableHeader();
std::string TableRow(const LevelRow& row);
std::string TableFooter(const Result& result, int levelCount);
// One line naming every board the levels opened, with how often: "boards played: menu x12 ...".
std::string BoardsPlayed(const Result& result);

}  // namespace play_through
