#include "game/proto/cBentoProto.h"
#include "shell/minigames/CDialogBento.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks a piece on the mat of the glowing cell's shape, never during the shake after a mistake.
bool PlayBentoMove(testing_support::GameHarness& game, CDialogBento& board) {
    const cBentoField* cell = board.GetCurrentField();
    if (board.IsPlayOver() || cell == nullptr || board.GetPhase() != CDialogBento::kPlaying) return false;
    for (const cBentoPiece& piece : board.GetPieces()) {
        if (piece.state != cBentoPiece::kOnMat || piece.food->shape != cell->shape) continue;
        if (ClickUncovered(game, piece, [&](int32_t x, int32_t y) { return board.PieceAt(x, y); })) return true;
    }
    return false;
}

}  // namespace minigame_player
