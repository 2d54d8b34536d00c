#include "shell/minigames/CDialogIcecreem.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Waits until the arrow lights the wanted flavour, then clicks (anywhere on the board).
bool PlayIcecreemMove(testing_support::GameHarness& game, CDialogIcecreem& board) {
    if (board.IsFinished() || board.IsPlayOver()) return false;
    if (board.GetLitColour() != board.GetWantedColour()) return false;
    game.Click(760, 120);
    return true;
}

}  // namespace minigame_player
