/*
 * Computes the edges of a picture from its cell size, either round a centre with separate scales
 * or from a top-left corner, and draws it through one shared quad helper. That helper always uses
 * cell 0 and one colour at all four corners.
 */
#include "shell/minigames/MinigameDrawing.h"

#include <cmath>

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"

namespace {

void DrawQuad(Graphics* g, MemoryImage* image, float left, float top, float right, float bottom, bool mirror,
              const RgbaColor& colour, int32_t drawMode) {
    const QuadPoint quad[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, mirror, false, drawMode, 0);
}

}  // namespace

void DrawPictureCentred(Graphics* g, MemoryImage* image, float cx, float cy, float scaleX, float scaleY,
                        const RgbaColor& colour, int32_t drawMode) {
    if (image == nullptr) return;
    // The absolute value keeps left below right, and the sign goes on as the mirror flag: a width
    // of 40 at scaleX -2 gives a half width of 40, mirrored. scaleY gets no such treatment, so a
    // negative one would swap top and bottom.
    const float halfWidth = float(image->GetCellWidth()) * std::fabs(scaleX) / 2.0f;
    const float halfHeight = float(image->GetCellHeight()) * scaleY / 2.0f;
    DrawQuad(g, image, cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight, scaleX < 0.0f, colour,
             drawMode);
}

void DrawPictureAt(Graphics* g, MemoryImage* image, float left, float top, const RgbaColor& colour,
                   int32_t drawMode) {
    if (image == nullptr) return;
    DrawQuad(g, image, left, top, left + float(image->GetCellWidth()), top + float(image->GetCellHeight()), false,
             colour, drawMode);
}
