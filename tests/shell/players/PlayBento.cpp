#include "game/proto/cBentoProto.h"
#include "shell/minigames/CDialogBento.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks a piece on the mat of the glowing cell's shape (a wrong answer: of another shape),
// never during the shake after a mistake.
bool PlayBentoMove(Pointer& pointer, CDialogBento& board, const Answer& answer) {
    const cBentoField* cell = board.GetCurrentField();
    if (board.IsPlayOver() || cell == nullptr || board.GetPhase() != CDialogBento::kPlaying) return false;
    std::vector<const cBentoPiece*> fitting, others;
    for (const cBentoPiece& piece : board.GetPieces()) {
        if (piece.state != cBentoPiece::kOnMat) continue;
        (piece.food->shape == cell->shape ? fitting : others).push_back(&piece);
    }
    const auto pieceAt = [&](int32_t x, int32_t y) { return board.PieceAt(x, y); };
    if (!answer.right && ClickOneUncovered(pointer, others, answer.pick, pieceAt)) return true;
    return ClickOneUncovered(pointer, fitting, 0, pieceAt);
}

}  // namespace minigame_player
