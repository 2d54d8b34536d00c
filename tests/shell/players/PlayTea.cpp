#include "game/proto/cTeaProto.h"
#include "shell/minigames/CDialogTea.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks the choice whose silhouette shows, once the group's choices have all appeared; a
// wrong answer clicks another of them.
bool PlayTeaMove(Pointer& pointer, CDialogTea& board, const Answer& answer) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetPhase() != CDialogTea::kChoosing ||
        board.GetInFlight() != nullptr)
        return false;
    std::vector<const cTeaItem*> wanted, others;
    for (const cTeaItem& item : board.GetItems()) {
        if (item.state != cTeaItem::kIdle) continue;
        (item.choice->index == board.GetWantedIndex() ? wanted : others).push_back(&item);
    }
    const auto itemAt = [&](int32_t x, int32_t y) { return board.ItemAt(x, y); };
    if (!answer.right && ClickOneUncovered(pointer, others, answer.pick, itemAt)) return true;
    return ClickOneUncovered(pointer, wanted, 0, itemAt);
}

}  // namespace minigame_player
