#include "game/proto/cTeaProto.h"
#include "shell/minigames/CDialogTea.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks the choice whose silhouette shows, once the group's choices have all appeared.
bool PlayTeaMove(testing_support::GameHarness& game, CDialogTea& board) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetPhase() != CDialogTea::kChoosing ||
        board.GetInFlight() != nullptr)
        return false;
    for (const cTeaItem& item : board.GetItems()) {
        if (item.state != cTeaItem::kIdle || item.choice->index != board.GetWantedIndex()) continue;
        if (ClickUncovered(game, item, [&](int32_t x, int32_t y) { return board.ItemAt(x, y); })) return true;
    }
    return false;
}

}  // namespace minigame_player
