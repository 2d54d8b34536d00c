#pragma once
// Picture drawing shared by the step-by-step boards (folding, pancake, skewer): one cell of an
// image as a quad, placed by its top-left corner or centred and scaled, in a vertex colour and
// draw mode; and the small jitter that makes a wrong mark or a rejected piece tremble.
// The jitter has a generator of its own per board: how often a board is drawn must never
// change what the world's generator deals.
// Thread rule: main thread only.
#include <cstdint>

#include "base/RgbaColor.h"
#include "gui/math/GameRandom.h"

class Graphics;
class MemoryImage;

namespace board_pictures {

// Draw modes of DrawImageQuad: the picture, its shape filled with the colour and added.
inline constexpr int32_t kModeNormal = 0;
inline constexpr int32_t kModeShapeAdded = 5;

// The image's first cell with its top-left at (x, y). Nothing for a null image.
void DrawAt(Graphics* g, MemoryImage* image, float x, float y, const RgbaColor& colour);
// The image's first cell centred on (cx, cy), scaled. Nothing for a null image.
void DrawCentred(Graphics* g, MemoryImage* image, float cx, float cy, float scale, const RgbaColor& colour,
                 int32_t mode = kModeNormal);
// White at the alpha, clamped to 0..255.
RgbaColor White(int32_t alpha);
int32_t CellWidth(const MemoryImage* image);
int32_t CellHeight(const MemoryImage* image);

// A trembling offset: (signed 16 bits of the next seed) x amplitude / 32768.
class cJitter {
public:
    explicit cJitter(uint32_t seed = 0x5EEDu) { mRand.Seed(seed); }
    float Next(float amplitude) { return mRand.NextSignedFloat(amplitude); }

private:
    sRand mRand;
};

}  // namespace board_pictures
