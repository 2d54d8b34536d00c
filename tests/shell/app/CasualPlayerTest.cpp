// The casual style of the scripted player on one level of the built game: it plays the level
// to its result as a person would, and its clicks keep to a person's pace (a reaction time
// after each bubble it sees and after each click, at most two tasks ahead of the waiter, a
// missed click now and then, one board answer in six wrong, one coin in five let fall).
// The whole game under several seeds is scripts/balance.sh; this is the short check.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/players/ArrivingPlayer.h"
#include "tests/shell/players/LevelPlayer.h"

using testing_support::GameHarness;

namespace {

// The fourth level of the first episode: it opens many boards, and a won level ends in the money
// board.
constexpr int kEpisode = 0;
constexpr int kLevel = 3;

void OpenLevel(GameHarness& game) {
    game_test::StartAndLoad(game);
    ASSERT_TRUE(play_through::CreateArrivingProfile(u"Casual", kEpisode, kLevel));
    game.app->RequestScreen(SCREEN_MAIN_MENU, SCREEN_SPLASH);
    ASSERT_TRUE(game.FinishFade());
    ASSERT_NO_FATAL_FAILURE(game_test::LoadLevelFromMenu(game));
}

TEST(CasualPlayer, PlaysALevelAtAPersonsPace) {
    GameHarness game;
    OpenLevel(game);
    if (HasFatalFailure()) return;
    level_player::LevelPlayer::Options options;
    options.style = level_player::Style::kCasual;
    level_player::LevelPlayer player(game, options);
    const level_player::LevelOutcome outcome = player.Play();
    ASSERT_EQ(outcome.failure, "");
    EXPECT_TRUE(outcome.reachedResult);
    EXPECT_TRUE(outcome.won) << outcome.goalDetail;

    using Hand = level_player::CasualHand;
    const auto& clicks = player.Waiter()->Clicks();
    ASSERT_GE(clicks.size(), size_t(Hand::kClicksPerMiss)) << "a level asks for many clicks";
    int missed = 0;
    for (size_t i = 0; i < clicks.size(); ++i) {
        const auto& click = clicks[i];
        SCOPED_TRACE("click " + std::to_string(i) + " at update " + std::to_string(click.update));
        EXPECT_GE(click.update - click.seenAt, Hand::kFastestReaction) << "it saw the bubble first";
        if (i > 0) {
            EXPECT_GE(click.update - clicks[i - 1].update, Hand::kFastestReaction) << "one thing at a time";
        }
        EXPECT_LT(click.tasksBefore, level_player::CasualWaiter::kMostTasks) << "at most two tasks ahead";
        if (click.missed) {
            EXPECT_FALSE(click.taken) << "a missed click gives the waiter nothing";
        }
        missed += click.missed ? 1 : 0;
    }
    // One click in ten misses, at a place in each run of ten the dice choose.
    EXPECT_GE(missed, int(clicks.size()) / Hand::kClicksPerMiss);
    EXPECT_LE(missed, int(clicks.size() + Hand::kClicksPerMiss - 1) / Hand::kClicksPerMiss);

    const level_player::CasualBoards& boards = *player.Boards();
    ASSERT_GE(outcome.minigames, 2) << "boards on the way and the money board at the end";
    ASSERT_GE(boards.Answers(), Hand::kAnswersPerWrong);
    EXPECT_GE(boards.ShortestReaction(), Hand::kFastestReaction);
    EXPECT_GE(boards.WrongAnswers(), boards.Answers() / Hand::kAnswersPerWrong);
    EXPECT_LE(boards.WrongAnswers(), (boards.Answers() + Hand::kAnswersPerWrong - 1) / Hand::kAnswersPerWrong);
    ASSERT_GE(boards.CoinsSeen(), Hand::kCoinsPerFallen);
    EXPECT_GE(boards.CoinsLetFall(), boards.CoinsSeen() / Hand::kCoinsPerFallen);
    EXPECT_LE(boards.CoinsLetFall(), (boards.CoinsSeen() + Hand::kCoinsPerFallen - 1) / Hand::kCoinsPerFallen);
}

// The hand is seeded from the game's seed: the same seed plays the same way, another seed
// another way; reactions take 0.5 to 1.2 s, both ends reached.
TEST(CasualPlayer, TheGameSeedDrawsTheHand) {
    auto reactions = [](uint32_t seed) {
        level_player::CasualHand hand(seed);
        std::vector<int> drawn;
        for (int i = 0; i < 2000; ++i) drawn.push_back(hand.ReactionUpdates());
        return drawn;
    };
    EXPECT_EQ(reactions(7), reactions(7));
    EXPECT_NE(reactions(7), reactions(8));
    const std::vector<int> drawn = reactions(9);
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), level_player::CasualHand::kFastestReaction);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), level_player::CasualHand::kSlowestReaction);
}

}  // namespace
