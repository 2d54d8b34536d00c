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
