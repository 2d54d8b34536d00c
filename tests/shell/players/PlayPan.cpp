#include "shell/minigames/CDialogPan.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Picks the topping missing on the pancake, once, while the row is waiting for a choice.
bool PlayPanMove(testing_support::GameHarness& game, CDialogPan& board) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetPhase() != CDialogPan::kChoosing) return false;
    const cPanTopping& missing = board.GetToppings()[size_t(board.GetMissing())];
    if (missing.kind == nullptr) return false;
    game.Click(int(missing.homeX), int(missing.homeY));
    return true;
}

}  // namespace minigame_player
