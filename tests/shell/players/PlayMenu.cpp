#include <algorithm>
#include <tuple>
#include <vector>

#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/level/cGoalProgress.h"
#include "game/level/cLevelTask.h"
#include "shell/minigames/CDialogMenu.h"
#include "shell/minigames/MinigameLinks.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

namespace {

// A running goal of the level asks for this dish.
bool GoalWantsDish(int32_t dish) {
    if (gCurrentGame == nullptr) return false;
    for (const cGoalProgress& g : gCurrentGame->goals)
        if (g.status == kGoalRunning && g.goal != nullptr && g.goal->type == kGoalFood && g.goal->index == dish)
            return true;
    return false;
}

}  // namespace

// Orders the dish the group likes best (the faces on the board show it while the pointer
// passes over a dish); of dishes liked alike, one a goal asks for, then one the cook has
// ready, then one on the stove, then the topmost. A wrong answer orders another dish.
bool PlayMenuMove(Pointer& pointer, CDialogMenu& board, const Answer& answer) {
    if (board.IsFinished()) return false;
    const cMenuEntry* best = nullptr;
    std::vector<const cMenuEntry*> others;
    std::tuple<int, int, int, int, float> bestKey;
    for (const cMenuEntry& e : board.GetEntries()) {
        if (e.width <= 0.0f) continue;
        int least = 4, sum = 0;
        for (int32_t i = 0; i < CDialogMini::kCustomers; ++i) {
            if (!board.HasCustomer(i)) continue;
            const int grade = CustomerDishRating(board.GetCustomerProto(i), e.index);
            least = std::min(least, grade);
            sum += grade;
        }
        const int32_t progress = CookDishProgress(e.index);
        const int ready = progress >= CDialogMenu::kDishReady ? 2 : progress > 0 ? 1 : 0;
        const auto key = std::make_tuple(std::min(least, 3), GoalWantsDish(e.index) ? 1 : 0, ready, sum, -e.y);
        if (best == nullptr || key > bestKey) {
            if (best != nullptr) others.push_back(best);
            best = &e;
            bestKey = key;
        } else {
            others.push_back(&e);
        }
    }
    if (best == nullptr) return false;
    const cMenuEntry& chosen = !answer.right && !others.empty() ? *others[answer.pick % others.size()] : *best;
    pointer.Move(int(chosen.x), int(chosen.y));
    pointer.Click(int(chosen.x), int(chosen.y));
    return true;
}

}  // namespace minigame_player
