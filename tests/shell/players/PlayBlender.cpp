#include "game/proto/cBlenderProto.h"
#include "shell/minigames/CDialogBlender.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Sends the next fruit of the recipe into the blender; the junk stays where it stands.
bool PlayBlenderMove(testing_support::GameHarness& game, CDialogBlender& board) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetProto() == nullptr) return false;
    for (const cBlenderPiece& piece : board.GetPieces()) {
        if (piece.state != cBlenderPiece::kStanding || !board.GetProto()->InRecipe(piece.item)) continue;
        if (ClickUncovered(game, piece, [&](int32_t x, int32_t y) { return board.PieceAt(x, y); })) return true;
    }
    return false;
}

}  // namespace minigame_player
