#include <cmath>

#include "game/proto/cMoneyProto.h"
#include "shell/minigames/CDialogMoney.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Puts the hook just below the centre of the lowest falling coin the player wants: the next
// update catches it. Coins the answer lets fall are kept off the hook: while the hook would
// catch one of them it waits above the field, where no coin passes.
bool PlayMoneyMove(Pointer& pointer, CDialogMoney& board, const Answer& answer) {
    if (board.IsPlayOver()) return false;
    const auto letFall = [&](const cMoneyCoin& coin) { return answer.letFall && answer.letFall(coin); };
    const cMoneyCoin* lowest = nullptr;
    for (const cMoneyCoin& coin : board.GetCoins())
        if (coin.state == cMoneyCoin::kFalling && !letFall(coin) && (lowest == nullptr || coin.y > lowest->y))
            lowest = &coin;
    if (lowest == nullptr && !answer.letFall) return false;
    const int x = lowest != nullptr ? int(std::lround(lowest->x)) : int(board.GetHookX());
    const int y = lowest != nullptr ? int(std::lround(lowest->y)) + 5 : int(board.GetHookY());
    for (const cMoneyCoin& coin : board.GetCoins())
        if (coin.state == cMoneyCoin::kFalling && letFall(coin) && CDialogMoney::Catches(coin, float(x), float(y))) {
            const cMoneyProto* field = board.GetProto();
            pointer.Move(int(field != nullptr ? (field->x0 + field->x1) / 2.0f : 0.0f),
                         int(field != nullptr ? field->y0 : 0.0f) - 40);
            return true;
        }
    pointer.Move(x, y);
    return true;
}

}  // namespace minigame_player
