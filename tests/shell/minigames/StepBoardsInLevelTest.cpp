// The step-by-step making board, the pancake board and the skewer board in the running game: a
// customer's wish makes the level open the board of the built data, the scripted player plays
// it by mouse messages through the window procedure, and the perfect grade reaches the
// customer.
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "shell/minigames/CDialogOrigami.h"
#include "shell/minigames/CDialogPan.h"
#include "shell/minigames/CDialogShashlik.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/minigames/RunningLevelFixture.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace {

class StepBoardsInLevelTest : public RunningLevelFixture {
protected:
    void PlayPerfectly(int type, int32_t dialogId) {
        level_test::FakeLevelObject customer(kObjCustomer, nullptr);
        CDialogMini* board = Open(type, &customer);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(game.TopDialogId(), dialogId);
        ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *board));
        EXPECT_EQ(level->openMinigame, nullptr);
        // The waiting object is no customer of the dialog's, so the perfect grade arrives as
        // the board leaves it (3; a customer takes it as 4), for both places.
        EXPECT_EQ(customer.service, (std::vector<int>{3, -1, 3, 0}));
    }

};

}  // namespace

TEST_F(StepBoardsInLevelTest, TheOrigamiBoardIsFoldedStepByStep) {
    level_test::FakeLevelObject customer(kObjCustomer, nullptr);
    auto* board = dynamic_cast<CDialogOrigami*>(Open(kMiniOrigami, &customer));
    ASSERT_NE(board, nullptr);
    EXPECT_GE(board->GetStepCount(), 2);
    EXPECT_EQ(board->GetMarkers().size(), size_t(board->GetStepCount()));
    ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *board));
    EXPECT_EQ(customer.service, (std::vector<int>{3, -1, 3, 0}));
}

TEST_F(StepBoardsInLevelTest, ThePancakeIsCompleted) { PlayPerfectly(kMiniPan, 122); }

TEST_F(StepBoardsInLevelTest, TheSkewerIsBuilt) { PlayPerfectly(kMiniShashlik, 126); }

TEST_F(StepBoardsInLevelTest, ACarvingWishOpensTheEpisodesMakingBoard) { PlayPerfectly(kMiniCarver, 112); }
