// A whole level of the first episode on the built data, played by the scripted level player
// through the window procedure from its start dialog to its result dialog; and the same level
// left alone, which only its clock ends.
#include <gtest/gtest.h>

#include "game/level/cGame.h"
#include "gui/data/ProfileStore.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/dialogs/CDialogLevelUp.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/players/LevelPlayer.h"

using testing_support::GameHarness;

namespace {

// The player's profile plays level `level` (0-based) of the first episode.
GameHarness::Options PlayerAtLevel(int level) {
    sProfile profile = game_test::Profile(u"Anna");
    profile.currentLevel = level;
    profile.furthestLevel = uint32_t(level);
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({profile}, u"Anna")}};
    return options;
}

// From the main menu into the level the profile plays, through the loading dialog.
void EnterLevel(GameHarness& game) {
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    ASSERT_NO_FATAL_FAILURE(game_test::LoadLevelFromMenu(game));
}

TEST(WholeLevel, TheScriptedPlayerWinsTheFirstLevelWithItsGoalsMet) {
    GameHarness game(PlayerAtLevel(0));
    ASSERT_NO_FATAL_FAILURE(EnterLevel(game));
    level_player::LevelPlayer player(game);
    const level_player::LevelOutcome outcome = player.Play();
    ASSERT_TRUE(outcome.reachedResult) << outcome.failure;
    EXPECT_TRUE(outcome.won);
    EXPECT_EQ(outcome.goalsMet, outcome.goalCount);
    EXPECT_GT(outcome.goalCount, 0);
    EXPECT_GT(outcome.served, 0);
    EXPECT_GT(outcome.score, 0);
    EXPECT_GE(outcome.minigames, 1) << "orders are taken on the menu board";
    EXPECT_EQ(outcome.boards.count("menu"), 1u) << "the menu board is named among the boards played";

    // Leaving the result takes the player on (to the first story slide), one level further
    // and richer.
    const int32_t moneyBefore = gCurrentProfile->money;
    ASSERT_TRUE(player.LeaveResult());
    ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_SLIDE && game.app->IsScreenFadeFinished(); },
                               1000));
    EXPECT_EQ(gCurrentProfile->currentLevel, 1);
    EXPECT_EQ(gCurrentProfile->money, moneyBefore + outcome.score);
    EXPECT_EQ(gCurrentProfile->GetLevelRating(0, 0), outcome.goalLevel + 1);
}

TEST(WholeLevel, ALevelWhoseCustomersAreIgnoredEndsByTheClockAndIsLost) {
    GameHarness game(PlayerAtLevel(0));
    ASSERT_NO_FATAL_FAILURE(EnterLevel(game));
    level_player::LevelPlayer::Options idle;
    idle.serve = false;
    level_player::LevelPlayer player(game, idle);
    const level_player::LevelOutcome outcome = player.Play();
    ASSERT_TRUE(outcome.reachedResult) << outcome.failure;
    EXPECT_FALSE(outcome.won);
    EXPECT_EQ(outcome.goalLevel, 0);
    EXPECT_GE(outcome.elapsedMs, outcome.levelTimeMs) << "only the clock ended it";
    EXPECT_EQ(outcome.served, 0);
    EXPECT_GT(outcome.badReactions, 0) << "customers left angry";
    EXPECT_LT(outcome.goalsMet, outcome.goalCount);

    ASSERT_TRUE(player.LeaveResult());
    ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_MAP && game.app->IsScreenFadeFinished(); },
                               1000));
    EXPECT_EQ(gCurrentProfile->currentLevel, 0) << "a lost level is played again";
}

}  // namespace
