/*
 * Plays an open board with a person's delays and mistakes, one Look per update. For an ordinary
 * board, Look moves through three stages kept in the members: something to answer is seen, the
 * reaction time runs out, and an answer drawn once is tried until PlayMove accepts it. The money
 * board has no such wait; there PlayMoney decides the fate of a falling coin when it first sees
 * it.
 */
#include "tests/shell/players/CasualBoards.h"

#include <algorithm>

#include "shell/minigames/CDialogMoney.h"

namespace level_player {

void CasualBoards::Look(CDialogMini& board) {
    if (&board != mBoard) {
        mBoard = &board;
        mSeenAt = mReadyAt = -1;
        mDecided = false;
        // Coins of the last board move into the running total before the map is cleared, so
        // CoinsSeen spans boards.
        mCoinsForgotten += int(mCoins.size());
        mCoins.clear();
    }
    if (board.IsClosing()) return;
    if (dynamic_cast<CDialogMoney*>(&board) != nullptr) {
        PlayMoney(board);
        return;
    }
    const int32_t now = mGame.app->mUpdateCount;
    if (mSeenAt < 0) {
        // Is there anything to answer? A look that reaches nothing.
        minigame_player::LookingPointer look;
        minigame_player::Answer wrong;
        wrong.right = false;
        if (!minigame_player::PlayMove(look, board) && !minigame_player::PlayMove(look, board, wrong)) return;
        mSeenAt = now;
        mReadyAt = now + mHand.ReactionUpdates();
    }
    if (now < mReadyAt) return;
    // Drawn once per answer and kept over the retries; drawing again each update would use up the
    // one-in-six run before an answer was given.
    if (!mDecided) {
        mAnswer = minigame_player::Answer();
        mAnswer.right = !mHand.AnswersWrong();
        mAnswer.pick = mHand.Pick();
        mDecided = true;
    }
    // The answer waits for its moment where the board sets one (the right colour lit).
    minigame_player::GamePointer pointer(mGame);
    if (!minigame_player::PlayMove(pointer, board, mAnswer)) return;
    mAnswers += 1;
    mWrongAnswers += mAnswer.right ? 0 : 1;
    mShortestReaction = std::min(mShortestReaction, now - mSeenAt);
    mSeenAt = mReadyAt = -1;
    mDecided = false;
}

void CasualBoards::PlayMoney(CDialogMini& board) {
    auto& money = static_cast<CDialogMoney&>(board);
    for (const cMoneyCoin& coin : money.GetCoins()) {
        if (coin.state != cMoneyCoin::kFalling) continue;
        const auto key = std::make_pair(coin.x, coin.kind);
        if (mCoins.count(key) != 0) continue;
        const bool fall = mHand.LetsCoinFall();
        mCoins[key] = fall;
        mCoinsLetFall += fall ? 1 : 0;
    }
    minigame_player::Answer answer;
    answer.letFall = [this](const cMoneyCoin& coin) {
        auto it = mCoins.find({coin.x, coin.kind});
        return it != mCoins.end() && it->second;
    };
    minigame_player::GamePointer pointer(mGame);
    minigame_player::PlayMove(pointer, board, answer);
}

}  // namespace level_player
