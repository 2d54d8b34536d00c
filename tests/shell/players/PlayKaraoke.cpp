#include <cmath>
#include <numbers>

#include "game/proto/cKaraokeProto.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace minigame_player {

// Clicks the middle of the wanted sector (a wrong answer: of another one) where the disk
// stands now.
bool PlayKaraokeMove(Pointer& pointer, CDialogKaraoke& board, const Answer& answer) {
    const cKaraokeProto* disk = board.GetProto();
    if (board.IsFinished() || board.IsPlayOver() || disk == nullptr) return false;
    const int32_t sectors = CDialogKaraoke::kSectors;
    const int32_t sector =
        answer.right ? board.GetWanted() : (board.GetWanted() + 1 + int32_t(answer.pick % uint32_t(sectors - 1))) % sectors;
    const float angle = (float(sector) + 0.5f) * std::numbers::pi_v<float> / 2.0f - board.GetAngle();
    const float reach = disk->radius / 2.0f;
    pointer.Click(int(std::lround(disk->x + reach * std::cos(angle))), int(std::lround(disk->y + reach * std::sin(angle))));
    return true;
}

}  // namespace minigame_player
