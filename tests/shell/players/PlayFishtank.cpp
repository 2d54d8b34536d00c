#include "shell/minigames/CDialogFishtank.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks a fish of the kind the bag shows, at a point where no other fish swims over it;
// waits while every such fish is covered.
bool PlayFishtankMove(testing_support::GameHarness& game, CDialogFishtank& board) {
    if (board.IsPlayOver()) return false;
    for (const cTankFish& fish : board.GetFish()) {
        if (fish.IsFlying() || !board.IsWantedKind(fish.kind)) continue;
        // Inner points only: the fish swims on while the click is on its way.
        for (float fy = 0.3f; fy <= 0.7f; fy += 0.1f)
            for (float fx = 0.2f; fx <= 0.8f; fx += 0.1f) {
                const int x = int(fish.x + fish.left + fish.width * fx);
                const int y = int(fish.y + fish.top + fish.height * fy);
                if (board.FishAt(float(x), float(y)) != &fish) continue;
                game.Click(x, y);
                return true;
            }
    }
    return false;
}

}  // namespace minigame_player
