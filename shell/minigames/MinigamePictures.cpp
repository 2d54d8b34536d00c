/*
 * Turns a picture cell into one quad: the centred variant works out the top-left corner and hands
 * over to the corner variant, which takes the size from the cell and gives all four vertices the
 * same tint.
 */
#include "shell/minigames/MinigamePictures.h"

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

void DrawPictureAt(Graphics* g, MemoryImage* image, float left, float top, int32_t alpha, int32_t cell) {
    if (image == nullptr) return;
    const float right = left + float(image->GetCellWidth()), bottom = top + float(image->GetCellHeight());
    const QuadPoint quad[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const RgbaColor white(255, 255, 255, alpha);
    const RgbaColor colours[4] = {white, white, white, white};
    DrawImageQuad(g, image, quad, colours, false, false, 0, cell);
}

void DrawPictureCentred(Graphics* g, MemoryImage* image, float cx, float cy, int32_t alpha, int32_t cell) {
    if (image == nullptr) return;
    // A cell 25 wide centred on 100 starts at 88, because 25 / 2 is 12; halving as integers keeps
    // odd sizes on whole pixels.
    DrawPictureAt(g, image, cx - float(image->GetCellWidth() / 2), cy - float(image->GetCellHeight() / 2), alpha,
                  cell);
}
