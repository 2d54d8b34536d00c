// Every board a customer can wish for, in the running game on the built data: a customer of the
// level wishes for it, the board opens over the level with that customer at its side, the
// scripted player finishes it by mouse messages through the window procedure, and the perfect
// grade reaches the customer: a heart more, and the board's reward (each board counts its own;
// their tests check the amounts) never takes from the level's score.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "shell/minigames/CDialogMini.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/minigames/RunningLevelFixture.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace {

class WishedBoardInLevel : public RunningLevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(WishedBoardInLevel, ACustomersWishIsPlayedPerfectlyAndRewarded) {
    ASSERT_TRUE(game.StepUntil([&] { return FirstCustomer() != nullptr; }, 6000));
    cCustomer* customer = FirstCustomer();
    const int32_t mood = customer->GetMoodLevel();
    const int32_t score = level->levelScore;
    CDialogMini* board = Open(GetParam(), customer);
    ASSERT_NE(board, nullptr) << "the board opens";
    EXPECT_EQ(board->GetCustomer(0), customer);
    ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *board, 8000));
    EXPECT_EQ(level->openMinigame, nullptr);
    EXPECT_EQ(customer->GetMoodLevel(), std::min(mood + 1, 6));
    EXPECT_GE(level->levelScore, score);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, WishedBoardInLevel,
                         ::testing::Values(kMiniTea, kMiniKaraoke, kMiniFishtank, kMiniOrigami, kMiniFlowers,
                                           kMiniBlender, kMiniPan, kMiniCookies, kMiniIcecreem, kMiniShashlik,
                                           kMiniBento),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kMiniWords[size_t(info.param)]);
                         });

}  // namespace
