#include "shell/minigames/CDialogShashlik.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Puts on the ingredient of the first place of the order still empty.
bool PlayShashlikMove(testing_support::GameHarness& game, CDialogShashlik& board) {
    if (board.IsPlayOver() || board.IsPaused() || board.GetResult() != 0) return false;
    const std::vector<int32_t>& order = board.GetOrder();
    if (board.GetSkewer().size() >= order.size()) return false;
    std::vector<bool> filled(order.size(), false);
    for (const cSkewerPiece& piece : board.GetSkewer())
        if (piece.place >= 1 && size_t(piece.place) <= order.size()) filled[size_t(piece.place - 1)] = true;
    for (size_t i = 0; i < order.size(); ++i) {
        if (filled[i]) continue;
        const cSkewerPiece& source = board.GetSources()[size_t(order[i])];
        game.Click(int(source.x), int(source.y));
        return true;
    }
    return false;
}

}  // namespace minigame_player
