// Picture drawing shared by every minigame board.
#include "shell/minigames/BoardPictures.h"

#include <algorithm>
#include <cmath>

#include "game/util/GameUtils.h"
#include "graphics/context/Image.h"

namespace board_pictures {

namespace {

// Stretches one cell of the image over the rectangle in a single colour. Corners run clockwise
// from the top left; image must not be null, which the callers check.
void DrawQuad(Graphics* g, Image* image, float left, float top, float right, float bottom, bool mirror,
              const RgbaColor& colour, int32_t mode, int32_t cell) {
    const QuadPoint quad[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, mirror, false, mode, cell);
}

}  // namespace

// A missing image measures 0, so layout sums work without a check of their own.
int32_t CellWidth(const Image* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const Image* image) { return image != nullptr ? image->GetCellHeight() : 0; }

// Lets fade formulas overshoot: 300 becomes 255 and -20 becomes 0.
RgbaColor White(int32_t alpha) { return RgbaColor(255, 255, 255, std::clamp(alpha, 0, 255)); }

void DrawAt(Graphics* g, Image* image, float x, float y, const RgbaColor& colour, int32_t mode, int32_t cell) {
    if (image == nullptr) return;
    DrawQuad(g, image, x, y, x + float(image->GetCellWidth()), y + float(image->GetCellHeight()), false, colour, mode,
             cell);
}

void DrawCentred(Graphics* g, Image* image, float cx, float cy, float scale, const RgbaColor& colour, int32_t mode,
                 int32_t cell) {
    DrawCentred(g, image, cx, cy, scale, scale, colour, mode, cell);
}

void DrawCentred(Graphics* g, Image* image, float cx, float cy, float scaleX, float scaleY, const RgbaColor& colour,
                 int32_t mode, int32_t cell) {
    if (image == nullptr) return;
    // A negative scaleX mirrors the picture; its size comes from the absolute value, so left stays
    // left of right. A cell 40 wide at -0.5 spans cx - 10 to cx + 10, mirrored.
    const float halfWidth = float(image->GetCellWidth()) * std::fabs(scaleX) / 2.0f;
    const float halfHeight = float(image->GetCellHeight()) * scaleY / 2.0f;
    DrawQuad(g, image, cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight, scaleX < 0.0f, colour, mode,
             cell);
}

void DrawAroundCentre(Graphics* g, Image* image, float cx, float cy, const RgbaColor& colour, int32_t cell) {
    if (image == nullptr) return;
    // Halves in whole numbers, so a whole cx gives a whole left edge: a cell 41 wide starts at cx
    // - 20, where DrawCentred would start at cx - 20.5.
    DrawAt(g, image, cx - float(image->GetCellWidth() / 2), cy - float(image->GetCellHeight() / 2), colour,
           kModeNormal, cell);
}

}  // namespace board_pictures
