#include "shell/minigames/CDialogFishtank.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

namespace {

// Clicks an inner point of the fish where no other fish swims over it (the fish swims on
// while the click is on its way); false when it is covered everywhere.
bool ClickFish(Pointer& pointer, const CDialogFishtank& board, const cTankFish& fish) {
    for (float fy = 0.3f; fy <= 0.7f; fy += 0.1f)
        for (float fx = 0.2f; fx <= 0.8f; fx += 0.1f) {
            const int x = int(fish.x + fish.left + fish.width * fx);
            const int y = int(fish.y + fish.top + fish.height * fy);
            if (board.FishAt(float(x), float(y)) != &fish) continue;
            pointer.Click(x, y);
            return true;
        }
    return false;
}

}  // namespace

// Clicks a fish of the kind the bag shows (a wrong answer: of another kind); waits while every
// such fish is covered.
bool PlayFishtankMove(Pointer& pointer, CDialogFishtank& board, const Answer& answer) {
    if (board.IsPlayOver()) return false;
    std::vector<const cTankFish*> wanted, others;
    for (const cTankFish& fish : board.GetFish()) {
        if (fish.IsFlying()) continue;
        (board.IsWantedKind(fish.kind) ? wanted : others).push_back(&fish);
    }
    if (!answer.right)
        for (size_t i = 0; i < others.size(); ++i)
            if (ClickFish(pointer, board, *others[(answer.pick + i) % others.size()])) return true;
    for (const cTankFish* fish : wanted)
        if (ClickFish(pointer, board, *fish)) return true;
    return false;
}

}  // namespace minigame_player
