#include <cmath>
#include <numbers>

#include "game/proto/cKaraokeProto.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks the middle of the wanted sector where the disk stands now.
bool PlayKaraokeMove(testing_support::GameHarness& game, CDialogKaraoke& board) {
    const cKaraokeProto* disk = board.GetProto();
    if (board.IsFinished() || board.IsPlayOver() || disk == nullptr) return false;
    const float angle = (float(board.GetWanted()) + 0.5f) * std::numbers::pi_v<float> / 2.0f - board.GetAngle();
    const float reach = disk->radius / 2.0f;
    game.Click(int(std::lround(disk->x + reach * std::cos(angle))), int(std::lround(disk->y + reach * std::sin(angle))));
    return true;
}

}  // namespace minigame_player
