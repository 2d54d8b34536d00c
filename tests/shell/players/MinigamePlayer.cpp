/*
 * Picks the move function that fits the open board's runtime type and repeats it, one update at a
 * time, until the board leaves the top of the dialog stack. PlayToTheEnd drives the loop through
 * the game overload of PlayMove, which wraps the harness in a pointer and answers right. No state
 * is kept between moves, so each one reads the board afresh.
 */
#include "tests/shell/players/MinigamePlayer.h"

#include "shell/minigames/CDialogMenu.h"
#include "shell/minigames/CDialogTea.h"
#include "shell/minigames/CDialogBento.h"
#include "shell/minigames/CDialogBlender.h"
#include "shell/minigames/CDialogCookies.h"
#include "shell/minigames/CDialogFishtank.h"
#include "shell/minigames/CDialogFlowers.h"
#include "shell/minigames/CDialogIcecreem.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "shell/minigames/CDialogMoney.h"
#include "shell/minigames/CDialogOrigami.h"
#include "shell/minigames/CDialogPan.h"
#include "shell/minigames/CDialogShashlik.h"

namespace minigame_player {

bool PlayMove(Pointer& pointer, CDialogMini& board, const Answer& answer) {
    if (auto* menu = dynamic_cast<CDialogMenu*>(&board)) return PlayMenuMove(pointer, *menu, answer);
    if (auto* b = dynamic_cast<CDialogTea*>(&board)) return PlayTeaMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogBento*>(&board)) return PlayBentoMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogBlender*>(&board)) return PlayBlenderMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogCookies*>(&board)) return PlayCookiesMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogFishtank*>(&board)) return PlayFishtankMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogFlowers*>(&board)) return PlayFlowersMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogIcecreem*>(&board)) return PlayIcecreemMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogKaraoke*>(&board)) return PlayKaraokeMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogMoney*>(&board)) return PlayMoneyMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogOrigami*>(&board)) return PlayOrigamiMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogPan*>(&board)) return PlayPanMove(pointer, *b, answer);
    if (auto* b = dynamic_cast<CDialogShashlik*>(&board)) return PlayShashlikMove(pointer, *b, answer);
    // An unlisted board type looks the same as a board with nothing to do yet, so PlayToTheEnd
    // would step through all its updates on it.
    return false;
}

bool PlayMove(testing_support::GameHarness& game, CDialogMini& board) {
    GamePointer pointer(game);
    return PlayMove(pointer, board);
}

bool PlayToTheEnd(testing_support::GameHarness& game, CDialogMini& board, int maxUpdates) {
    CBaseDialog* const open = game.TopDialog();
    if (open != &board) return false;
    for (int i = 0; i < maxUpdates; ++i) {
        // Compared before the board is used, since it may be gone once it has closed. Another
        // dialog opening over it also ends the loop.
        if (game.TopDialog() != open) return true;
        // The result is ignored because the clock must advance either way.
        if (!board.IsClosing()) PlayMove(game, board);
        game.Step(1);
    }
    // Catches a board that closed during the last step: with maxUpdates 1, the loop never looks
    // again after its only step.
    return game.TopDialog() != open;
}

}  // namespace minigame_player
