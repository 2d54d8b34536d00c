#pragma once
// A scripted player for the minigames: it plays the open board the way a careful person does,
// through mouse messages given to the window procedure, reading the board only to choose where
// to click. Each board has its own move function in its own file; each can also answer wrong,
// as a person now and then does.
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/minigames/CDialogMini.h"
#include "tests/shell/players/Pointer.h"
#include "tests/support/GameHarness.h"

class CDialogMenu;
class CDialogTea;
class CDialogBento;
class CDialogBlender;
class CDialogCookies;
class CDialogFishtank;
class CDialogFlowers;
class CDialogIcecreem;
class CDialogKaraoke;
class CDialogMoney;
class CDialogOrigami;
class CDialogPan;
class CDialogShashlik;
struct cMoneyCoin;

namespace minigame_player {

// What a move answers. A wrong answer is one a person gets wrong: another choice than the one
// asked for (pick chooses among them, modulo their number), a click beside the spots, a stop
// on another colour. A board that offers nothing wrong to do at that moment is answered right.
struct Answer {
    bool right = true;
    uint32_t pick = 0;
    // The money board: the coins the player lets fall (the hook keeps off them); none when empty.
    std::function<bool(const cMoneyCoin&)> letFall;
};

// One move on the open board: the clicks that a perfect player makes now, or with a wrong
// answer the mistake. Returns false when the board shows nothing to do yet; the caller steps
// the clock and asks again.
bool PlayMove(Pointer& pointer, CDialogMini& board, const Answer& answer = Answer());
bool PlayMove(testing_support::GameHarness& game, CDialogMini& board);

// Plays the board until it closes: steps the clock, makes moves. False when it does not close
// within maxUpdates updates.
bool PlayToTheEnd(testing_support::GameHarness& game, CDialogMini& board, int maxUpdates = 20000);

// Clicks a point of the piece (its centre, x and y, and its size, width and height) where the
// board's hit test, pieceAt(x, y), gives back the piece itself, that is where no piece drawn
// over it covers it; the points are tried from the centre outwards. False when every point
// tried is covered.
template <class Piece, class PieceAt>
bool ClickUncovered(Pointer& pointer, const Piece& piece, PieceAt pieceAt) {
    for (int32_t r = 0; r < int32_t(piece.width / 2) || r < int32_t(piece.height / 2); r += 2)
        for (int32_t dy : {0, -r, r})
            for (int32_t dx : {0, -r, r}) {
                const int32_t x = int32_t(piece.x) + dx, y = int32_t(piece.y) + dy;
                if (pieceAt(x, y) != &piece) continue;
                pointer.Click(x, y);
                return true;
            }
    return false;
}

// Clicks the first of the pieces that ClickUncovered can click, starting at the one `start`
// names (modulo their number) and going round. False when none can be clicked.
template <class Piece, class PieceAt>
bool ClickOneUncovered(Pointer& pointer, const std::vector<const Piece*>& pieces, uint32_t start, PieceAt pieceAt) {
    for (size_t i = 0; i < pieces.size(); ++i)
        if (ClickUncovered(pointer, *pieces[(start + i) % pieces.size()], pieceAt)) return true;
    return false;
}

bool PlayMenuMove(Pointer& pointer, CDialogMenu& board, const Answer& answer);
bool PlayTeaMove(Pointer& pointer, CDialogTea& board, const Answer& answer);
bool PlayBentoMove(Pointer& pointer, CDialogBento& board, const Answer& answer);
bool PlayBlenderMove(Pointer& pointer, CDialogBlender& board, const Answer& answer);
bool PlayCookiesMove(Pointer& pointer, CDialogCookies& board, const Answer& answer);
bool PlayFishtankMove(Pointer& pointer, CDialogFishtank& board, const Answer& answer);
bool PlayFlowersMove(Pointer& pointer, CDialogFlowers& board, const Answer& answer);
bool PlayIcecreemMove(Pointer& pointer, CDialogIcecreem& board, const Answer& answer);
bool PlayKaraokeMove(Pointer& pointer, CDialogKaraoke& board, const Answer& answer);
bool PlayMoneyMove(Pointer& pointer, CDialogMoney& board, const Answer& answer);
bool PlayOrigamiMove(Pointer& pointer, CDialogOrigami& board, const Answer& answer);
bool PlayPanMove(Pointer& pointer, CDialogPan& board, const Answer& answer);
bool PlayShashlikMove(Pointer& pointer, CDialogShashlik& board, const Answer& answer);

}  // namespace minigame_player
