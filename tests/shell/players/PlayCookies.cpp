#include "shell/minigames/CDialogCookies.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Cuts the first wanted shape whose cutter is still on the dough (a wrong answer: a cutter
// that is not wanted); waits out a pause.
bool PlayCookiesMove(Pointer& pointer, CDialogCookies& board, const Answer& answer) {
    if (board.IsPlayOver() || board.IsPaused()) return false;
    std::vector<const cCookieCutter*> unwanted;
    for (const cCookieCutter& cutter : board.GetCutters())
        if (cutter.state == cCookieCutter::kOnSheet && !board.IsWanted(cutter.shape)) unwanted.push_back(&cutter);
    if (!answer.right && !unwanted.empty()) {
        const cCookieCutter& cutter = *unwanted[answer.pick % unwanted.size()];
        pointer.Click(int(cutter.x), int(cutter.y));
        return true;
    }
    for (int32_t shape : board.GetWanted()) {
        const cCookieCutter& cutter = board.GetCutters()[size_t(shape)];
        if (cutter.state != cCookieCutter::kOnSheet) continue;
        pointer.Click(int(cutter.x), int(cutter.y));
        return true;
    }
    return false;
}

}  // namespace minigame_player
