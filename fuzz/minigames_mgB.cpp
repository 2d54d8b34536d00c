// The cookies, fish tank and flowers boards' data files, fuzzed: the input is one INI file
// that all three prototypes read. Hostile positions, counts, periods, speeds and section
// lists must load without a crash; a board that loads as playable must end when played as a
// careful player does, and then close by itself within a bounded number of updates.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/proto/cCookiesProto.h"
#include "game/proto/cFishtankProto.h"
#include "game/proto/cFlowersProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/cImageCache.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "platform/DebugOutput.h"
#include "shell/minigames/CDialogCookies.h"
#include "shell/minigames/CDialogFishtank.h"
#include "shell/minigames/CDialogFlowers.h"
#include "tests/support/QuietGuiServices.h"
#include "fuzz/BoardFuzzFolder.h"

namespace {

const std::string& Folder() {
    return BoardFuzzFolder("boards", "[mini_cookies]\ntype=mini_cookies\npath=board.ini\n"
                                     "[mini_fishtank]\ntype=mini_fishtank\npath=board.ini\n"
                                     "[mini_flowers]\ntype=mini_flowers\npath=board.ini\n");
}

constexpr int kMoveLimit = 4000;
constexpr int kCloseLimit = 5000;

void Show(CDialogMini& board) {
    board.ShowModal(nullptr);
    for (int i = 0; i < 51; ++i) board.Update();
    for (int32_t y = -20; y < 800; y += 61)
        for (int32_t x = -20; x < 1050; x += 67) board.MouseMove(x, y);
}

void Press(CDialogMini& board, int32_t x, int32_t y) {
    board.MouseMove(x, y);
    board.MouseDown(x, y, 1);
    board.MouseUp(x, y, 1);
}

// Whether the loaded data lets the board be opened, as the level's factory decides.
template <class Proto>
bool Playable(const char* name) {
    const auto* proto = dynamic_cast<const Proto*>(FindProtoByName(name));
    return proto != nullptr && proto->IsPlayable();
}

// The board must end and close; a trap otherwise.
void PlayOut(CDialogMini& board, const auto& move) {
    int updates = 0;
    while (!board.IsPlayOver() && ++updates < kMoveLimit) {
        move();
        board.Update();
    }
    if (!board.IsPlayOver()) __builtin_trap();
    updates = 0;
    while (!board.IsAutoClosing() && ++updates < kCloseLimit) board.Update();
    if (!board.IsAutoClosing()) __builtin_trap();
}

void PlayCookies() {
    if (!Playable<cCookiesProto>("mini_cookies")) return;
    CDialogCookies board("dlgCookies", 124, nullptr, nullptr, nullptr);
    Show(board);
    PlayOut(board, [&] {
        if (board.IsPaused()) return;
        for (int32_t shape : board.GetWanted()) {
            const cCookieCutter& cutter = board.GetCutters()[size_t(shape)];
            if (cutter.state != cCookieCutter::kOnSheet) continue;
            // A point of the cutter that no cutter before it covers.
            for (int32_t y = int32_t(cutter.y + cutter.top); y < int32_t(cutter.y + cutter.top + cutter.height); ++y)
                for (int32_t x = int32_t(cutter.x + cutter.left); x < int32_t(cutter.x + cutter.left + cutter.width);
                     ++x) {
                    board.MouseMove(x, y);
                    if (board.GetHovered() != &cutter) continue;
                    board.MouseDown(x, y, 1);
                    return;
                }
        }
    });
}

void PlayFishtank() {
    if (!Playable<cFishtankProto>("mini_fishtank")) return;
    CDialogFishtank board("dlgFishtank", 109, nullptr, nullptr, nullptr);
    Show(board);
    PlayOut(board, [&] {
        for (const cTankFish& fish : board.GetFish()) {
            if (fish.IsFlying() || !board.IsWantedKind(fish.kind)) continue;
            for (float fy = 0.1f; fy < 1.0f; fy += 0.2f)
                for (float fx = 0.1f; fx < 1.0f; fx += 0.2f) {
                    const float x = fish.x + fish.left + fish.width * fx, y = fish.y + fish.top + fish.height * fy;
                    if (x < -1e6f || x > 1e6f || y < -1e6f || y > 1e6f) continue;
                    if (board.FishAt(float(int32_t(x)), float(int32_t(y))) != &fish) continue;
                    Press(board, int32_t(x), int32_t(y));
                    return;
                }
        }
    });
}

void PlayFlowers() {
    if (!Playable<cFlowersProto>("mini_flowers")) return;
    CDialogFlowers board("dlgFlowers", 120, nullptr, nullptr, nullptr);
    Show(board);
    // Whatever the pick, one pick ends the game.
    PlayOut(board, [&] {
        const cFlowerItem& flower = board.GetFlowers().at(size_t(board.GetWanted()));
        Press(board, flower.x, flower.y);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietGuiServices services(1024, 768, 40, 30);
    SetGuiServices(&services);
    platform::SetDebugOutputHook([](const std::string&) {});
    const std::string& folder = Folder();
    std::ofstream(folder + "/board.ini", std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    FreeIniCache();
    gRand.Seed(size);
    {
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        PlayCookies();
        PlayFishtank();
        PlayFlowers();
    }
    cImageCache::Clear();
    return 0;
}
