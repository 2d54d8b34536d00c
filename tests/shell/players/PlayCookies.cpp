#include "shell/minigames/CDialogCookies.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Cuts the first wanted shape whose cutter is still on the dough; waits out a pause.
bool PlayCookiesMove(testing_support::GameHarness& game, CDialogCookies& board) {
    if (board.IsPlayOver() || board.IsPaused()) return false;
    for (int32_t shape : board.GetWanted()) {
        const cCookieCutter& cutter = board.GetCutters()[size_t(shape)];
        if (cutter.state != cCookieCutter::kOnSheet) continue;
        game.Click(int(cutter.x), int(cutter.y));
        return true;
    }
    return false;
}

}  // namespace minigame_player
