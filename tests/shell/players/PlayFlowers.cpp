#include "shell/minigames/CDialogFlowers.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Picks the flower the customer shows.
bool PlayFlowersMove(testing_support::GameHarness& game, CDialogFlowers& board) {
    if (board.IsPlayOver() || board.GetResult() != 0) return false;
    for (const cFlowerItem& flower : board.GetFlowers()) {
        if (flower.index != board.GetWanted()) continue;
        if (board.FlowerAt(flower.x, flower.y) != &flower) return false;
        game.Click(flower.x, flower.y);
        return true;
    }
    return false;
}

}  // namespace minigame_player
