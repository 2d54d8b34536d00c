// The tea, bento and blender boards' data files, fuzzed: the input's first byte chooses the
// board, the rest is its INI file. Hostile numbers, lists and names must load without a crash;
// a board its loader calls playable is played by a perfect player reading the board, and must
// end by itself; when no move can be made (pictures covering each other), the level's forced
// end must close it. No board may run on for ever.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/proto/cBentoProto.h"
#include "game/proto/cBlenderProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cTeaProto.h"
#include "game/util/cImageCache.h"
#include "gui/GuiServices.h"
#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogBento.h"
#include "shell/minigames/CDialogBlender.h"
#include "shell/minigames/CDialogTea.h"
#include "tests/support/QuietGuiServices.h"
#include "fuzz/BoardFuzzFolder.h"

namespace {

class FuzzServices : public QuietGuiServices {
public:
    FuzzServices() : QuietGuiServices(1024, 768, 40, 30) {}
};

const std::string& Folder() {
    return BoardFuzzFolder("food-boards", "[mini_tea]\ntype=mini_tea\npath=board.ini\n"
                                          "[mini_bento0]\ntype=mini_bento\npath=board.ini\n"
                                          "[mini_blender0]\ntype=mini_blender\npath=board.ini\n");
}

void Press(CDialogMini& board, int32_t x, int32_t y) {
    board.MouseMove(x, y);
    board.MouseDown(x, y, 1);
    board.MouseUp(x, y, 1);
}

// A point of the box round (cx, cy) where `at` finds `wanted`.
template <class At, class Item>
bool FindPoint(At at, const Item* wanted, float cx, float cy, float w, float h, int32_t& x, int32_t& y) {
    if (!(cx > -1e6f && cx < 1e6f && cy > -1e6f && cy < 1e6f)) return false;
    for (int32_t r = 0; r <= int32_t(w / 2) || r <= int32_t(h / 2); ++r)
        for (int32_t dy : {0, -r, r})
            for (int32_t dx : {0, -r, r}) {
                x = int32_t(cx) + dx;
                y = int32_t(cy) + dy;
                if (at(x, y) == wanted) return true;
            }
    return false;
}

bool TeaMove(CDialogTea& tea) {
    if (tea.GetPhase() != CDialogTea::kChoosing || tea.GetInFlight() != nullptr) return true;
    for (const cTeaItem& item : tea.GetItems()) {
        if (item.state != cTeaItem::kIdle || item.choice->index != tea.GetWantedIndex()) continue;
        int32_t x = 0, y = 0;
        if (!FindPoint([&](int32_t px, int32_t py) { return tea.ItemAt(px, py); }, &item, item.x, item.y, item.width,
                       item.height, x, y))
            return false;
        Press(tea, x, y);
        return true;
    }
    return false;
}

bool BentoMove(CDialogBento& bento) {
    const cBentoField* cell = bento.GetCurrentField();
    if (cell == nullptr || bento.GetPhase() != CDialogBento::kPlaying) return true;
    for (const cBentoPiece& piece : bento.GetPieces()) {
        if (piece.state != cBentoPiece::kOnMat || piece.food->shape != cell->shape) continue;
        int32_t x = 0, y = 0;
        if (FindPoint([&](int32_t px, int32_t py) { return bento.PieceAt(px, py); }, &piece, piece.x, piece.y,
                      piece.width, piece.height, x, y)) {
            Press(bento, x, y);
            return true;
        }
    }
    return false;
}

bool BlenderMove(CDialogBlender& blender) {
    if (blender.GetResult() != 0) return true;
    bool waiting = false;
    for (const cBlenderPiece& piece : blender.GetPieces()) {
        if (!blender.GetProto()->InRecipe(piece.item)) continue;
        if (piece.state != cBlenderPiece::kStanding) {
            waiting = true;
            continue;
        }
        int32_t x = 0, y = 0;
        if (FindPoint([&](int32_t px, int32_t py) { return blender.PieceAt(px, py); }, &piece, piece.x, piece.y,
                      piece.width, piece.height, x, y)) {
            Press(blender, x, y);
            return true;
        }
    }
    return waiting;
}

// Plays the board; false when it did not close by itself or after a forced end.
template <class Board, class Move>
bool Play(Board& board, bool playable, Move move) {
    board.ShowModal(nullptr);
    for (int i = 0; i < 51; ++i) board.Update();
    for (int32_t y = 0; y < 768; y += 97)
        for (int32_t x = 0; x < 1024; x += 89) board.MouseMove(x, y);
    int stuck = 0;
    for (int update = 0; update < 20000 && !board.IsAutoClosing(); ++update) {
        if (!board.IsPlayOver()) {
            const bool moved = playable && move(board);
            stuck = moved ? 0 : stuck + 1;
            // No move to make: the level ends the game from outside.
            if (stuck > 100) board.ForceFinish();
        }
        board.Update();
    }
    return board.IsAutoClosing();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzServices services;
    SetGuiServices(&services);
    if (size == 0) return 0;
    const std::string& folder = Folder();
    std::ofstream(folder + "/board.ini", std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    FreeIniCache();
    gRand.Seed(uint32_t(size));
    {
        cProtoDatabase database;
        database.LoadCommon(0.0f, 1.0f);
        switch (data[0] % 3) {
            case 0: {
                auto* proto = dynamic_cast<cTeaProto*>(FindProtoByName("mini_tea"));
                if (proto == nullptr) __builtin_trap();
                CDialogTea tea("dlgTea", 111, nullptr, nullptr, nullptr);
                if (!Play(tea, proto->IsPlayable(), &TeaMove)) __builtin_trap();
                break;
            }
            case 1: {
                auto* proto = dynamic_cast<cBentoProto*>(FindProtoByName("mini_bento0"));
                if (proto == nullptr) __builtin_trap();
                CDialogBento bento("dlgBento", 131, nullptr, nullptr, nullptr, 0);
                if (!Play(bento, proto->IsPlayable(), &BentoMove)) __builtin_trap();
                break;
            }
            default: {
                auto* proto = dynamic_cast<cBlenderProto*>(FindProtoByName("mini_blender0"));
                if (proto == nullptr) __builtin_trap();
                CDialogBlender blender("dlgBlender", 121, nullptr, nullptr, nullptr, 0);
                if (!Play(blender, proto->IsPlayable(), &BlenderMove)) __builtin_trap();
                break;
            }
        }
    }
    cImageCache::Clear();
    return 0;
}
