#include "shell/minigames/CDialogFlowers.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Picks the flower the customer shows (a wrong answer: another flower), by its centre when
// no other flower covers it there.
bool PlayFlowersMove(Pointer& pointer, CDialogFlowers& board, const Answer& answer) {
    if (board.IsPlayOver() || board.GetResult() != 0) return false;
    std::vector<const cFlowerItem*> wanted, others;
    for (const cFlowerItem& flower : board.GetFlowers()) {
        if (board.FlowerAt(flower.x, flower.y) != &flower) continue;
        (flower.index == board.GetWanted() ? wanted : others).push_back(&flower);
    }
    const std::vector<const cFlowerItem*>& choice = !answer.right && !others.empty() ? others : wanted;
    if (choice.empty()) return false;
    const cFlowerItem& flower = *choice[(&choice == &others ? answer.pick : 0) % choice.size()];
    pointer.Click(flower.x, flower.y);
    return true;
}

}  // namespace minigame_player
