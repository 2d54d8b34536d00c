// Picture drawing shared by the step-by-step boards.
#include "shell/minigames/BoardPictures.h"

#include <algorithm>

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

namespace board_pictures {

int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const MemoryImage* image) { return image != nullptr ? image->GetCellHeight() : 0; }

RgbaColor White(int32_t alpha) { return RgbaColor(255, 255, 255, std::clamp(alpha, 0, 255)); }

void DrawAt(Graphics* g, MemoryImage* image, float x, float y, const RgbaColor& colour) {
    if (image == nullptr) return;
    const float r = x + float(image->GetCellWidth()), b = y + float(image->GetCellHeight());
    const QuadPoint quad[4] = {{x, y}, {r, y}, {r, b}, {x, b}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, false, false, kModeNormal, 0);
}

void DrawCentred(Graphics* g, MemoryImage* image, float cx, float cy, float scale, const RgbaColor& colour,
                 int32_t mode) {
    if (image == nullptr) return;
    const float hw = float(image->GetCellWidth()) * scale / 2.0f;
    const float hh = float(image->GetCellHeight()) * scale / 2.0f;
    const QuadPoint quad[4] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, false, false, mode, 0);
}

}  // namespace board_pictures
