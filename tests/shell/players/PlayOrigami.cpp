#include "shell/minigames/CDialogOrigami.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks the first spot of the step still waiting to be clicked; waits while the board is
// paused, between steps without spots, or showing the finished work.
bool PlayOrigamiMove(testing_support::GameHarness& game, CDialogOrigami& board) {
    if (!board.TakesClicks()) return false;
    for (const cFoldPoint& spot : board.GetSpots()) {
        if (spot.state != cFoldPoint::kIdle) continue;
        game.Click(spot.x, spot.y);
        return true;
    }
    return false;
}

}  // namespace minigame_player
