// The cookies, fish tank and flowers boards of the built data in the running game: a wish
// opens each one over the level, the scripted player finishes it by mouse messages through
// the window procedure, and the grade and tip reach the one who wished.
#include <algorithm>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "shell/minigames/CDialogCookies.h"
#include "shell/minigames/CDialogFishtank.h"
#include "shell/minigames/CDialogFlowers.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/minigames/RunningLevelFixture.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace {

class BoardsInLevelTest : public RunningLevelFixture {
protected:
    // Plays the open board to its end: the wisher gets the board's perfect verdict (3: no
    // customer stands at the board to turn it into a portrait grade).
    template <class Board>
    void PlayPerfectly(int type, int32_t dialogId) {
        level_test::FakeLevelObject wisher(kObjCustomer, nullptr);
        CDialogMini* board = Open(type, &wisher);
        ASSERT_NE(dynamic_cast<Board*>(board), nullptr);
        EXPECT_EQ(game.TopDialogId(), dialogId);
        ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *board, 5000));
        EXPECT_EQ(level->openMinigame, nullptr);
        ASSERT_EQ(wisher.service.size(), 4u);
        EXPECT_EQ(wisher.service[0], 3);
        EXPECT_EQ(game.TopDialogId(), 0);
    }

};

}  // namespace

TEST_F(BoardsInLevelTest, TheCookiesBoardIsPlayedPerfectly) { PlayPerfectly<CDialogCookies>(kMiniCookies, 124); }

TEST_F(BoardsInLevelTest, TheFishTankIsPlayedPerfectly) { PlayPerfectly<CDialogFishtank>(kMiniFishtank, 109); }

TEST_F(BoardsInLevelTest, TheFlowersBoardIsPlayedPerfectly) { PlayPerfectly<CDialogFlowers>(kMiniFlowers, 120); }

// A customer of the level wishes for each board in turn: a perfect game raises its mood by a
// heart and the level's score by the tip, the tip base times its mood level plus one.
TEST_F(BoardsInLevelTest, ACustomersWishesArePlayedPerfectlyAndRewarded) {
    ASSERT_TRUE(game.StepUntil([&] { return FirstCustomer() != nullptr; }, 6000));
    cCustomer* customer = FirstCustomer();
    for (int type : {kMiniCookies, kMiniFishtank, kMiniFlowers}) {
        SCOPED_TRACE(type);
        const int32_t mood = customer->GetMoodLevel();
        const int32_t score = level->levelScore;
        CDialogMini* board = Open(type, customer);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetCustomer(0), customer);
        ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *board, 5000));
        EXPECT_EQ(customer->GetMoodLevel(), std::min(mood + 1, 6));
        EXPECT_EQ(level->levelScore - score, (mood + 1) * 20);
    }
}
