#include "shell/minigames/CDialogIcecreem.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Waits until the arrow lights the wanted flavour (a wrong answer: another one), then clicks
// (anywhere on the board).
bool PlayIcecreemMove(Pointer& pointer, CDialogIcecreem& board, const Answer& answer) {
    if (board.IsFinished() || board.IsPlayOver()) return false;
    if ((board.GetLitColour() == board.GetWantedColour()) != answer.right) return false;
    pointer.Click(760, 120);
    return true;
}

}  // namespace minigame_player
