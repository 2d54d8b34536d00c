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
        // A point of its picture that no choice before it covers, from the centre outwards.
        for (int32_t r = 0; r < int32_t(item.width / 2) || r < int32_t(item.height / 2); r += 2)
            for (int32_t dy : {0, -r, r})
                for (int32_t dx : {0, -r, r}) {
                    const int32_t x = int32_t(item.x) + dx, y = int32_t(item.y) + dy;
                    if (board.ItemAt(x, y) != &item) continue;
                    game.Click(x, y);
                    return true;
                }
    }
    return false;
}

}  // namespace minigame_player
