/*
 * Turns an image cell, a position and a colour into a four-corner quad and passes it to
 * DrawImageQuad. A null image draws nothing.
 */
#include "shell/minigames/MiniPicture.h"

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

void DrawPictureCentred(Graphics* g, MemoryImage* image, float cx, float cy, float scale, const RgbaColor& colour,
                        int32_t drawMode, int32_t cell) {
    if (image == nullptr) return;
    // Half sizes, since the quad spreads both ways from the centre: a cell 40 wide at scale 1.5
    // reaches 30 to each side.
    const float hw = float(image->GetCellWidth()) * scale / 2.0f;
    const float hh = float(image->GetCellHeight()) * scale / 2.0f;
    const QuadPoint quad[4] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, false, false, drawMode, cell);
}

void DrawPictureAt(Graphics* g, MemoryImage* image, float x, float y, const RgbaColor& colour) {
    if (image == nullptr) return;
    const float r = x + float(image->GetCellWidth()), b = y + float(image->GetCellHeight());
    // The corners run top left, top right, bottom right, bottom left.
    const QuadPoint quad[4] = {{x, y}, {r, y}, {r, b}, {x, b}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, false, false, 0, 0);
}
