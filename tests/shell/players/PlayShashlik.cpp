/*
 * Makes one move per call, chosen afresh from the order, the pieces on the skewer and the sources,
 * with no state kept between calls. A false return means that no click was made.
 */
#include "shell/minigames/CDialogShashlik.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

namespace {

// The right and lower edges are exclusive, so a point on the edge between two touching sources
// belongs to one of them.
bool OnASource(const CDialogShashlik& board, float x, float y) {
    for (const cSkewerPiece& s : board.GetSources())
        if (x >= s.x + s.left && x < s.x + s.left + s.width && y >= s.y + s.top && y < s.y + s.top + s.height)
            return true;
    return false;
}

}  // namespace

// Puts on the ingredient of the first place of the order still empty. A wrong answer puts on
// an ingredient no longer wanted, or, while every one still is, clicks beside the sources.
bool PlayShashlikMove(Pointer& pointer, CDialogShashlik& board, const Answer& answer) {
    if (board.IsPlayOver() || board.IsPaused() || board.GetResult() != 0) return false;
    const std::vector<int32_t>& order = board.GetOrder();
    if (board.GetSkewer().size() >= order.size()) return false;
    // A piece's place counts from 1, the order from 0: place 3 fills filled[2].
    std::vector<bool> filled(order.size(), false);
    for (const cSkewerPiece& piece : board.GetSkewer())
        if (piece.place >= 1 && size_t(piece.place) <= order.size()) filled[size_t(piece.place - 1)] = true;
    if (!answer.right) {
        std::vector<const cSkewerPiece*> unwanted;
        for (const cSkewerPiece& source : board.GetSources()) {
            bool wanted = false;
            // An ingredient ordered twice stays wanted until both of its places are filled.
            for (size_t i = 0; i < order.size(); ++i) wanted = wanted || (!filled[i] && order[i] == source.ingredient);
            if (!wanted) unwanted.push_back(&source);
        }
        if (!unwanted.empty()) {
            const cSkewerPiece& source = *unwanted[answer.pick % unwanted.size()];
            pointer.Click(int(source.x), int(source.y));
            return true;
        }
        const cSkewerPiece& near = board.GetSources()[answer.pick % board.GetSources().size()];
        // With a height of 40 it tries 40, 60, 80 and so on to 160 below the source; the added
        // 1.0f keeps that last step in. If every point lies on a source, the right ingredient is
        // clicked after all.
        for (float below = near.height; below < 4.0f * near.height + 1.0f; below += near.height / 2.0f)
            if (!OnASource(board, near.x, near.y + below)) {
                pointer.Click(int(near.x), int(near.y + below));
                return true;
            }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (filled[i]) continue;
        // The order's number is itself the index into the sources.
        const cSkewerPiece& source = board.GetSources()[size_t(order[i])];
        pointer.Click(int(source.x), int(source.y));
        return true;
    }
    return false;
}

}  // namespace minigame_player
