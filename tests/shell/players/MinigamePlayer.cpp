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

bool PlayMove(testing_support::GameHarness& game, CDialogMini& board) {
    if (auto* menu = dynamic_cast<CDialogMenu*>(&board)) return PlayMenuMove(game, *menu);
    if (auto* b = dynamic_cast<CDialogTea*>(&board)) return PlayTeaMove(game, *b);
    if (auto* b = dynamic_cast<CDialogBento*>(&board)) return PlayBentoMove(game, *b);
    if (auto* b = dynamic_cast<CDialogBlender*>(&board)) return PlayBlenderMove(game, *b);
    if (auto* b = dynamic_cast<CDialogCookies*>(&board)) return PlayCookiesMove(game, *b);
    if (auto* b = dynamic_cast<CDialogFishtank*>(&board)) return PlayFishtankMove(game, *b);
    if (auto* b = dynamic_cast<CDialogFlowers*>(&board)) return PlayFlowersMove(game, *b);
    if (auto* b = dynamic_cast<CDialogIcecreem*>(&board)) return PlayIcecreemMove(game, *b);
    if (auto* b = dynamic_cast<CDialogKaraoke*>(&board)) return PlayKaraokeMove(game, *b);
    if (auto* b = dynamic_cast<CDialogMoney*>(&board)) return PlayMoneyMove(game, *b);
    if (auto* b = dynamic_cast<CDialogOrigami*>(&board)) return PlayOrigamiMove(game, *b);
    if (auto* b = dynamic_cast<CDialogPan*>(&board)) return PlayPanMove(game, *b);
    if (auto* b = dynamic_cast<CDialogShashlik*>(&board)) return PlayShashlikMove(game, *b);
    return false;
}

bool PlayToTheEnd(testing_support::GameHarness& game, CDialogMini& board, int maxUpdates) {
    CBaseDialog* const open = game.TopDialog();
    if (open != &board) return false;
    for (int i = 0; i < maxUpdates; ++i) {
        if (game.TopDialog() != open) return true;
        if (!board.IsClosing()) PlayMove(game, board);
        game.Step(1);
    }
    return game.TopDialog() != open;
}

}  // namespace minigame_player
