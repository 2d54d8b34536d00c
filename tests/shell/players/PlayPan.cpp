#include "shell/minigames/CDialogPan.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Picks the topping missing on the pancake (a wrong answer: another one of the row), once,
// while the row is waiting for a choice.
bool PlayPanMove(Pointer& pointer, CDialogPan& board, const Answer& answer) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetPhase() != CDialogPan::kChoosing) return false;
    const auto& toppings = board.GetToppings();
    if (toppings[size_t(board.GetMissing())].kind == nullptr) return false;
    int32_t choice = board.GetMissing();
    if (!answer.right) {
        std::vector<int32_t> others;
        for (int32_t i = 0; i < int32_t(toppings.size()); ++i)
            if (i != board.GetMissing() && toppings[size_t(i)].kind != nullptr &&
                toppings[size_t(i)].state == cPanTopping::kInRow)
                others.push_back(i);
        if (!others.empty()) choice = others[answer.pick % others.size()];
    }
    const cPanTopping& topping = toppings[size_t(choice)];
    pointer.Click(int(topping.homeX), int(topping.homeY));
    return true;
}

}  // namespace minigame_player
