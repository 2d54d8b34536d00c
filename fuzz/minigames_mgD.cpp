// The step-by-step making board's, the pancake board's and the skewer board's data files,
// fuzzed: the input is the three INI files one after the other, separated by zero bytes.
// Hostile steps, spots, positions and counts must load without a crash, and every board the
// loader accepts must be playable to its end: clicking what a careful player clicks ends the
// game, and the dialog then closes by itself within a bounded number of updates.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/proto/cOrigamiProto.h"
#include "game/proto/cPanProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cShashlikProto.h"
#include "game/util/cImageCache.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogOrigami.h"
#include "shell/minigames/CDialogPan.h"
#include "shell/minigames/CDialogShashlik.h"
#include "tests/support/QuietGuiServices.h"
#include "fuzz/BoardFuzzFolder.h"

namespace {

const std::string& Folder() {
    return BoardFuzzFolder("stepboards", "[mini_origami0]\ntype=mini_origami\npath=origami.ini\n"
                                         "[mini_pan]\ntype=mini_pan\npath=pan.ini\n"
                                         "[mini_shashlik]\ntype=mini_shashlik\npath=shashlik.ini\n");
}

// Updates until the dialog starts closing by itself; traps when it does not.
void ExpectCloses(CDialogMini& board) {
    int updates = 0;
    while (!board.IsAutoClosing() && ++updates < 5000) board.Update();
    if (!board.IsAutoClosing()) __builtin_trap();
}

void Click(CDialogMini& board, int32_t x, int32_t y) {
    board.MouseMove(x, y);
    board.MouseDown(x, y, 1);
    board.MouseUp(x, y, 1);
}

void PlayOrigami() {
    if (FindProtoByName("mini_origami0") == nullptr) __builtin_trap();
    CDialogOrigami board("dlgOrigami", 112, nullptr, nullptr, nullptr, 0);
    board.ShowModal(nullptr);
    for (int i = 0; i < 2000 && !board.IsPlayOver(); ++i) {
        for (const cFoldPoint& spot : board.GetSpots()) {
            if (spot.state != cFoldPoint::kIdle || !board.TakesClicks()) continue;
            Click(board, spot.x, spot.y);
            break;
        }
        // A stray click now and then, as a person makes them.
        if (i % 97 == 5) Click(board, 1, 1);
        board.Update();
    }
    if (!board.IsPlayOver()) __builtin_trap();
    ExpectCloses(board);
}

void PlayPan() {
    CDialogPan board("dlgPan", 122, nullptr, nullptr, nullptr);
    board.ShowModal(nullptr);
    for (int i = 0; i < 200 && !board.IsPlayOver(); ++i) {
        if (board.GetPhase() == CDialogPan::kChoosing && board.GetProto() != nullptr) {
            const cPanTopping& t = board.GetToppings()[size_t(board.GetMissing())];
            Click(board, int32_t(t.homeX), int32_t(t.homeY));
        }
        Click(board, 3, 3);
        board.Update();
    }
    ExpectCloses(board);
}

// A point of source k that no source before it covers (the board picks the first source under
// the pointer); false when sources before it hide it whole, as a person would find too.
bool FreePointOf(const CDialogShashlik& board, int32_t k, int32_t* x, int32_t* y) {
    const cSkewerPiece& source = board.GetSources()[size_t(k)];
    const int32_t cx = int32_t(source.x), cy = int32_t(source.y);
    for (int32_t r = 0; r <= 128; r += 2) {
        for (int32_t py = cy - r; py <= cy + r; py += 2) {
            for (int32_t px = cx - r; px <= cx + r; px += 2) {
                if (!source.Contains(px, py)) continue;
                bool hidden = false;
                for (int32_t j = 0; j < k && !hidden; ++j) {
                    const cSkewerPiece& before = board.GetSources()[size_t(j)];
                    hidden = before.state == cSkewerPiece::kIdle && before.Contains(px, py);
                }
                if (!hidden) {
                    *x = px;
                    *y = py;
                    return true;
                }
            }
        }
    }
    return false;
}

void PlayShashlik() {
    CDialogShashlik board("dlgShashlik", 126, nullptr, nullptr, nullptr);
    board.ShowModal(nullptr);
    for (int i = 0; i < 2000 && !board.IsPlayOver(); ++i) {
        if (!board.IsPaused() && board.GetProto() != nullptr) {
            for (int32_t k = 0; k < CDialogShashlik::kSources; ++k) {
                if (board.NextWantedPlace(k) == 0) continue;
                int32_t x = 0, y = 0;
                // A wanted piece nobody can reach: the game cannot be finished by anyone (only
                // left by its button), which is the data's fault, not a hang of the board.
                if (!FreePointOf(board, k, &x, &y)) return;
                Click(board, x, y);
                break;
            }
        }
        board.Update();
    }
    ExpectCloses(board);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietGuiServices services(1024, 768, 40, 30);
    SetGuiServices(&services);
    const std::string& folder = Folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
    const std::string origami = input.substr(0, first);
    const std::string pan = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
    const std::string shashlik = second == std::string::npos ? "" : input.substr(second + 1);
    std::ofstream(folder + "/origami.ini", std::ios::trunc) << origami;
    std::ofstream(folder + "/pan.ini", std::ios::trunc) << pan;
    std::ofstream(folder + "/shashlik.ini", std::ios::trunc) << shashlik;
    FreeIniCache();
    gRand.Seed(uint32_t(size));
    {
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        auto* steps = dynamic_cast<cOrigamiProto*>(FindProtoByName("mini_origami0"));
        if (steps == nullptr) __builtin_trap();
        if (steps->IsPlayable()) PlayOrigami();
        PlayPan();
        PlayShashlik();
    }
    cImageCache::Clear();
    return 0;
}
