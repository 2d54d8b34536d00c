// A hint raised over an open board in the running game on the built data: a customer starts
// dancing while a board is open, the dance hint pauses the board and waits for its Next
// button. Whether the board is still played or its game is over (the result showing), the
// press on Next reaches the hint through the board, the hint goes, and the board plays on and
// closes. Only mouse messages through the window procedure reach the game.
#include <gtest/gtest.h>

#include <string>

#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/ObjectTypes.h"
#include "gui/data/ProfileStore.h"
#include "shell/minigames/CDialogMini.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/minigames/RunningLevelFixture.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace {

class HintOverBoardInLevel : public RunningLevelFixture, public ::testing::WithParamInterface<int> {
protected:
    // The dance hint, as a player who has not seen it yet meets it.
    void RaiseDanceHint() {
        ASSERT_NE(gCurrentProfile, nullptr);
        gCurrentProfile->tips = 1;
        gCurrentProfile->tutorialSteps[size_t(tutorial_step::kGameDance)] = 0;
        Tutorial().FireEvent(tutorial_event::kCustomerDances, 300, 400);
        const cTutorialStep* step = Tutorial().GetActive();
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->index, tutorial_step::kGameDance);
        ASSERT_TRUE(step->message.hasNext);
        ASSERT_TRUE(Tutorial().IsPaused());
    }

    // Presses and releases the hint's Next button; the hint has gone after the next update.
    void PressNext() {
        const cTutorialStep* step = Tutorial().GetActive();
        ASSERT_NE(step, nullptr);
        const IntRect& r = step->message.nextButton;
        ASSERT_GT(r.width, 0);
        game.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        game.Click(r.x + r.width / 2, r.y + r.height / 2);
        game.Step(1);
        EXPECT_EQ(Tutorial().GetActive(), nullptr) << "the press on Next did not reach the hint";
        EXPECT_FALSE(Tutorial().IsPaused());
    }
};

TEST_P(HintOverBoardInLevel, NextAnswersAHintRaisedWhilePlayingAndAfterThePlay) {
    const int type = GetParam();
    // The menu and money boards open for a table, the others for a customer's wish.
    level_test::FakeLevelObject wisher(type == kMiniMenu || type == kMiniMoney ? kObjTable : kObjCustomer, nullptr);
    CDialogMini* board = Open(type, &wisher);
    ASSERT_NE(board, nullptr) << "the board opens";
    CBaseDialog* const open = game.TopDialog();
    ASSERT_EQ(open, board);

    // While the board is played.
    RaiseDanceHint();
    PressNext();
    EXPECT_FALSE(board->IsPlayOver()) << "the press on Next is no move on the board";

    // Once its game is over, while the result shows.
    for (int i = 0; i < 8000 && !board->IsPlayOver(); ++i) {
        minigame_player::PlayMove(game, *board);
        game.Step(1);
    }
    ASSERT_TRUE(board->IsPlayOver());
    ASSERT_EQ(game.TopDialog(), open) << "the board is still open with its result";
    RaiseDanceHint();
    game.Step(20);
    EXPECT_EQ(game.TopDialog(), open) << "the hint holds the board";
    PressNext();

    EXPECT_TRUE(game.StepUntil([&] { return game.TopDialog() != open; }, 2000)) << "the board closes";
    EXPECT_EQ(level->openMinigame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, HintOverBoardInLevel,
                         ::testing::Values(kMiniMenu, kMiniTea, kMiniKaraoke, kMiniFishtank, kMiniOrigami, kMiniMoney,
                                           kMiniFlowers, kMiniBlender, kMiniPan, kMiniCookies, kMiniIcecreem,
                                           kMiniShashlik, kMiniBento),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kMiniWords[size_t(info.param)]);
                         });

}  // namespace
