// The ice cream, karaoke and money boards' data files, fuzzed: the input is cut into the three
// INI files ("mini_icecreem", "mini_karaoke", "mini_money" of the prototype list) at its first
// two bytes 0x1e. Hostile bands, periods, places and fields must load without a crash, and
// every board must still end: a click ends the ice cream game, a click on the wanted sector
// ends a playable karaoke disk, the coins always run out, and each dialog then closes by
// itself within a bounded number of updates.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "game/proto/cIcecreemProto.h"
#include "game/proto/cKaraokeProto.h"
#include "game/proto/cMoneyProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "shell/minigames/CDialogIcecreem.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "shell/minigames/CDialogMoney.h"
#include "tests/support/QuietGuiServices.h"
#include "fuzz/BoardFuzzFolder.h"

namespace {

class FuzzServices : public QuietGuiServices {
public:
    FuzzServices() : QuietGuiServices(1024, 768, 40, 30) {}
};

const std::string& Folder() {
    return BoardFuzzFolder("boards", "[mini_icecreem]\ntype=mini_icecreem\npath=ice.ini\n"
                                     "[mini_karaoke]\ntype=mini_karaoke\npath=karaoke.ini\n"
                                     "[mini_money]\ntype=mini_money\npath=money.ini\n");
}

// Updates until the dialog starts its own fade-out; traps when it never does.
void RunToTheClose(CDialogMini& dialog, int limit) {
    for (int i = 0; i < limit && !dialog.IsAutoClosing(); ++i) dialog.Update();
    if (!dialog.IsAutoClosing()) __builtin_trap();
}

template <class T>
void Show(T& dialog) {
    dialog.ShowModal(nullptr);
    for (int i = 0; i < 51; ++i) dialog.Update();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzServices services;
    SetGuiServices(&services);
    const std::string& folder = Folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\x1e');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\x1e', first + 1);
    const std::string ice = input.substr(0, first);
    const std::string karaoke = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
    const std::string money = second == std::string::npos ? "" : input.substr(second + 1);
    std::ofstream(folder + "/ice.ini", std::ios::trunc) << ice;
    std::ofstream(folder + "/karaoke.ini", std::ios::trunc) << karaoke;
    std::ofstream(folder + "/money.ini", std::ios::trunc) << money;
    FreeIniCache();
    {
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        if (dynamic_cast<cIcecreemProto*>(FindProtoByName("mini_icecreem")) == nullptr) __builtin_trap();
        auto* disk = dynamic_cast<cKaraokeProto*>(FindProtoByName("mini_karaoke"));
        if (disk == nullptr || disk->period < 10 || disk->time < 10) __builtin_trap();
        if (dynamic_cast<cMoneyProto*>(FindProtoByName("mini_money")) == nullptr) __builtin_trap();

        {
            CDialogIcecreem board("dlgIcecreem", 125, nullptr, nullptr, nullptr);
            Show(board);
            for (int i = 0; i < 37; ++i) board.Update();
            board.MouseDown(500, 400, 1);
            board.MouseUp(500, 400, 1);
            if (board.GetResult() == CDialogIcecreem::kPlaying) __builtin_trap();
            RunToTheClose(board, 2000);
        }
        if (disk->IsPlayable()) {
            CDialogKaraoke board("dlgKaraoke", 110, nullptr, nullptr, nullptr);
            Show(board);
            for (int i = 0; i < 23; ++i) board.Update();
            const float angle = (float(board.GetWanted()) + 0.5f) * std::numbers::pi_v<float> / 2.0f - board.GetAngle();
            const float x = disk->x + disk->radius / 2.0f * std::cos(angle);
            const float y = disk->y + disk->radius / 2.0f * std::sin(angle);
            // Only a point that lands on a whole pixel inside the disk can be clicked.
            if (std::fabs(x) < 1e6f && std::fabs(y) < 1e6f &&
                board.SectorAt(std::round(x), std::round(y)) == board.GetWanted()) {
                board.MouseDown(int32_t(std::lround(x)), int32_t(std::lround(y)), 1);
                if (!board.IsFinished()) __builtin_trap();
                RunToTheClose(board, 2000);
            }
        }
        {
            CDialogMoney board("dlgMoney", 118, nullptr, nullptr, nullptr);
            Show(board);
            board.SetCustomers(nullptr, nullptr);
            for (int i = 0; i < 8000 && !board.IsPlayOver(); ++i) {
                if (!board.GetCoins().empty()) {
                    const cMoneyCoin& coin = board.GetCoins().front();
                    if (std::fabs(coin.x) < 1e6f && std::fabs(coin.y) < 1e6f)
                        board.MouseMove(int32_t(coin.x), int32_t(coin.y) + 5);
                }
                board.Update();
            }
            if (!board.IsPlayOver()) __builtin_trap();
            RunToTheClose(board, 2000);
        }
    }
    cImageCache::Clear();
    return 0;
}
