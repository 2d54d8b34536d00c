#include "game/proto/cBlenderProto.h"
#include "shell/minigames/CDialogBlender.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Sends the next fruit of the recipe into the blender; the junk stays where it stands.
bool PlayBlenderMove(testing_support::GameHarness& game, CDialogBlender& board) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetProto() == nullptr) return false;
    for (const cBlenderPiece& piece : board.GetPieces()) {
        if (piece.state != cBlenderPiece::kStanding || !board.GetProto()->InRecipe(piece.item)) continue;
        for (int32_t r = 0; r < int32_t(piece.width / 2) || r < int32_t(piece.height / 2); r += 2)
            for (int32_t dy : {0, -r, r})
                for (int32_t dx : {0, -r, r}) {
                    const int32_t x = int32_t(piece.x) + dx, y = int32_t(piece.y) + dy;
                    if (board.PieceAt(x, y) != &piece) continue;
                    game.Click(x, y);
                    return true;
                }
    }
    return false;
}

}  // namespace minigame_player
