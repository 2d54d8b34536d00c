#pragma once
// A scripted player for the minigames: it plays the open board the way a careful person does,
// through mouse messages given to the window procedure, reading the board only to choose where
// to click. Each board has its own move function in its own file.
#include "shell/minigames/CDialogMini.h"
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

namespace minigame_player {

// One move on the open board: the clicks (or press, drag and release) that a perfect player
// makes now. Returns false when the board shows nothing to do yet; the caller steps the clock
// and asks again.
bool PlayMove(testing_support::GameHarness& game, CDialogMini& board);

// Plays the board until it closes: steps the clock, makes moves. False when it does not close
// within maxUpdates updates.
bool PlayToTheEnd(testing_support::GameHarness& game, CDialogMini& board, int maxUpdates = 20000);

// Clicks a point of the piece (its centre, x and y, and its size, width and height) where the
// board's hit test, pieceAt(x, y), gives back the piece itself, that is where no piece drawn
// over it covers it; the points are tried from the centre outwards. False when every point
// tried is covered.
template <class Piece, class PieceAt>
bool ClickUncovered(testing_support::GameHarness& game, const Piece& piece, PieceAt pieceAt) {
    for (int32_t r = 0; r < int32_t(piece.width / 2) || r < int32_t(piece.height / 2); r += 2)
        for (int32_t dy : {0, -r, r})
            for (int32_t dx : {0, -r, r}) {
                const int32_t x = int32_t(piece.x) + dx, y = int32_t(piece.y) + dy;
                if (pieceAt(x, y) != &piece) continue;
                game.Click(x, y);
                return true;
            }
    return false;
}

bool PlayMenuMove(testing_support::GameHarness& game, CDialogMenu& board);
bool PlayTeaMove(testing_support::GameHarness& game, CDialogTea& board);
bool PlayBentoMove(testing_support::GameHarness& game, CDialogBento& board);
bool PlayBlenderMove(testing_support::GameHarness& game, CDialogBlender& board);
bool PlayCookiesMove(testing_support::GameHarness& game, CDialogCookies& board);
bool PlayFishtankMove(testing_support::GameHarness& game, CDialogFishtank& board);
bool PlayFlowersMove(testing_support::GameHarness& game, CDialogFlowers& board);
bool PlayIcecreemMove(testing_support::GameHarness& game, CDialogIcecreem& board);
bool PlayKaraokeMove(testing_support::GameHarness& game, CDialogKaraoke& board);
bool PlayMoneyMove(testing_support::GameHarness& game, CDialogMoney& board);
bool PlayOrigamiMove(testing_support::GameHarness& game, CDialogOrigami& board);
bool PlayPanMove(testing_support::GameHarness& game, CDialogPan& board);
bool PlayShashlikMove(testing_support::GameHarness& game, CDialogShashlik& board);

}  // namespace minigame_player
