#include "shell/minigames/CDialogPan.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// The temporary board ends on any click.
bool PlayPanMove(testing_support::GameHarness& game, CDialogPan& board) {
    if (board.IsFinished()) return false;
    game.Click(700, 400);
    return true;
}

}  // namespace minigame_player
