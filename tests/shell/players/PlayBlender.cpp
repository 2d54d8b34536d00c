#include "game/proto/cBlenderProto.h"
#include "shell/minigames/CDialogBlender.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Sends the next fruit of the recipe into the blender; the junk stays where it stands, but
// for a wrong answer, which sends a piece of junk.
bool PlayBlenderMove(Pointer& pointer, CDialogBlender& board, const Answer& answer) {
    if (board.IsPlayOver() || board.GetResult() != 0 || board.GetProto() == nullptr) return false;
    std::vector<const cBlenderPiece*> fruits, junk;
    for (const cBlenderPiece& piece : board.GetPieces()) {
        if (piece.state != cBlenderPiece::kStanding) continue;
        (board.GetProto()->InRecipe(piece.item) ? fruits : junk).push_back(&piece);
    }
    const auto pieceAt = [&](int32_t x, int32_t y) { return board.PieceAt(x, y); };
    if (!answer.right && ClickOneUncovered(pointer, junk, answer.pick, pieceAt)) return true;
    return ClickOneUncovered(pointer, fruits, 0, pieceAt);
}

}  // namespace minigame_player
