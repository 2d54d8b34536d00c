#include "shell/minigames/CDialogOrigami.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// The temporary board ends on any click.
bool PlayOrigamiMove(testing_support::GameHarness& game, CDialogOrigami& board) {
    if (board.IsFinished()) return false;
    game.Click(700, 400);
    return true;
}

}  // namespace minigame_player
