#include "shell/minigames/CDialogMenu.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Orders what comes soonest: a dish the cook has ready, else one on the stove, else the
// topmost dish still on the board.
bool PlayMenuMove(testing_support::GameHarness& game, CDialogMenu& board) {
    if (board.IsFinished()) return false;
    int32_t x = 0, y = 0;
    if (board.FindReadyDish(x, y) || board.FindCookingDish(x, y)) {
        game.Click(x, y);
        return true;
    }
    const cMenuEntry* top = nullptr;
    for (const cMenuEntry& e : board.GetEntries())
        if (e.width > 0.0f && (top == nullptr || e.y < top->y)) top = &e;
    if (top == nullptr) return false;
    game.Click(int(top->x), int(top->y));
    return true;
}

}  // namespace minigame_player
