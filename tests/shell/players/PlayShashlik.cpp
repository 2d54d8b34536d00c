#include "shell/minigames/CDialogShashlik.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// The temporary board ends on any click.
bool PlayShashlikMove(testing_support::GameHarness& game, CDialogShashlik& board) {
    if (board.IsFinished()) return false;
    game.Click(700, 400);
    return true;
}

}  // namespace minigame_player
