#pragma once
// The casual style in the minigames: a person takes in what a board asks for a reaction time
// before answering, answers one in six times wrong (another choice, a click beside the spots,
// a stop on another colour), and on the money board lets one coin of five fall.
#include <cstdint>
#include <map>
#include <utility>

#include "tests/shell/players/CasualHand.h"
#include "tests/shell/players/MinigamePlayer.h"
#include "tests/support/GameHarness.h"

class CDialogMini;

namespace level_player {

class CasualBoards {
public:
    CasualBoards(testing_support::GameHarness& game, CasualHand& hand) : mGame(game), mHand(hand) {}

    // One look at the open board in this update; at most one answer.
    void Look(CDialogMini& board);

    // Answers given and how many of them were meant wrong; coins seen and let fall.
    int Answers() const { return mAnswers; }
    int WrongAnswers() const { return mWrongAnswers; }
    int CoinsSeen() const { return int(mCoins.size()) + mCoinsForgotten; }
    int CoinsLetFall() const { return mCoinsLetFall; }
    // Updates between the board first offering an answer and the answer, the shortest seen.
    int ShortestReaction() const { return mShortestReaction; }

private:
    void PlayMoney(CDialogMini& board);

    testing_support::GameHarness& mGame;
    CasualHand& mHand;
    const CDialogMini* mBoard = nullptr;
    // The pending answer: seen at, to be given from, and what it will be once decided.
    int32_t mSeenAt = -1;
    int32_t mReadyAt = -1;
    bool mDecided = false;
    minigame_player::Answer mAnswer;
    // Each coin of the board by where it started (its x and kind): let fall or not.
    std::map<std::pair<float, int32_t>, bool> mCoins;
    int mCoinsForgotten = 0;
    int mCoinsLetFall = 0;
    int mAnswers = 0;
    int mWrongAnswers = 0;
    int mShortestReaction = 1 << 30;
};

}  // namespace level_player
