#include "shell/minigames/CDialogFishtank.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// The temporary board ends on any click.
bool PlayFishtankMove(testing_support::GameHarness& game, CDialogFishtank& board) {
    if (board.IsFinished()) return false;
    game.Click(700, 400);
    return true;
}

}  // namespace minigame_player
