#include <cmath>

#include "shell/minigames/CDialogMoney.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Puts the hook just below the centre of the lowest falling coin: the next update catches it.
bool PlayMoneyMove(testing_support::GameHarness& game, CDialogMoney& board) {
    if (board.IsPlayOver()) return false;
    const cMoneyCoin* lowest = nullptr;
    for (const cMoneyCoin& coin : board.GetCoins())
        if (coin.state == cMoneyCoin::kFalling && (lowest == nullptr || coin.y > lowest->y)) lowest = &coin;
    if (lowest == nullptr) return false;
    game.MouseMove(int(std::lround(lowest->x)), int(std::lround(lowest->y)) + 5);
    return true;
}

}  // namespace minigame_player
