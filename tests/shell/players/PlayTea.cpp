#include "shell/minigames/CDialogTea.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// The temporary board ends on any click.
bool PlayTeaMove(testing_support::GameHarness& game, CDialogTea& board) {
    if (board.IsFinished()) return false;
    game.Click(700, 400);
    return true;
}

}  // namespace minigame_player
