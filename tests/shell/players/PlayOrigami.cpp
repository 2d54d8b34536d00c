#include "shell/minigames/CDialogOrigami.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

namespace {

bool OnASpot(const CDialogOrigami& board, int x, int y) {
    for (const cFoldPoint& spot : board.GetSpots())
        if (spot.state == cFoldPoint::kIdle && spot.Contains(x, y)) return true;
    return false;
}

}  // namespace

// Clicks the first spot of the step still waiting to be clicked (a wrong answer: a point
// beside it, on no spot); waits while the board is paused, between steps without spots, or
// showing the finished work.
bool PlayOrigamiMove(Pointer& pointer, CDialogOrigami& board, const Answer& answer) {
    if (!board.TakesClicks()) return false;
    for (const cFoldPoint& spot : board.GetSpots()) {
        if (spot.state != cFoldPoint::kIdle) continue;
        if (!answer.right) {
            const int reach = spot.width / 2 + spot.height / 2 + 20;
            const int side = answer.pick % 2 == 0 ? 1 : -1;
            for (const auto& [dx, dy] : {std::pair{side * reach, 0}, std::pair{0, side * reach},
                                         std::pair{-side * reach, 0}, std::pair{0, -side * reach}})
                if (!OnASpot(board, spot.x + dx, spot.y + dy)) {
                    pointer.Click(spot.x + dx, spot.y + dy);
                    return true;
                }
        }
        pointer.Click(spot.x, spot.y);
        return true;
    }
    return false;
}

}  // namespace minigame_player
