#pragma once
// Picture drawing shared by every minigame board: one cell of an image as a quad in one vertex
// colour and draw mode, placed by its top-left corner, centred and scaled (mirrored for a
// negative horizontal scale), or round a centre by whole-pixel halves of the cell; and the
// small jitter that makes a wrong mark or a rejected piece tremble.
// A null image draws nothing. The jitter has a generator of its own per board: how often a
// board is drawn must never change what the world's generator deals.
// Thread rule: main thread only.
#include <cstdint>

#include "base/RgbaColor.h"
#include "gui/math/GameRandom.h"

class Graphics;
class Image;

namespace board_pictures {

// Draw modes of DrawImageQuad the boards use.
inline constexpr int32_t kModeNormal = 0;
inline constexpr int32_t kModeAdditive = 1;
// The picture's shape filled with the colour, blended; and the same added.
inline constexpr int32_t kModeShape = 4;
inline constexpr int32_t kModeShapeAdded = 5;

// The cell at its natural size with its top-left corner at (x, y).
void DrawAt(Graphics* g, Image* image, float x, float y, const RgbaColor& colour, int32_t mode = kModeNormal,
            int32_t cell = 0);
// The cell centred on (cx, cy), scaled.
void DrawCentred(Graphics* g, Image* image, float cx, float cy, float scale, const RgbaColor& colour,
                 int32_t mode = kModeNormal, int32_t cell = 0);
// The cell centred on (cx, cy), scaled on each axis; a negative scaleX mirrors it.
void DrawCentred(Graphics* g, Image* image, float cx, float cy, float scaleX, float scaleY, const RgbaColor& colour,
                 int32_t mode = kModeNormal, int32_t cell = 0);
// The cell at its natural size, its top-left corner at the centre less the whole-pixel halves
// of the cell's size (an odd size leans left and up).
void DrawAroundCentre(Graphics* g, Image* image, float cx, float cy, const RgbaColor& colour, int32_t cell = 0);

// White at the alpha, clamped to 0..255.
RgbaColor White(int32_t alpha);
// The cell's size; 0 for a null image.
int32_t CellWidth(const Image* image);
int32_t CellHeight(const Image* image);

// A trembling offset: (signed 16 bits of the next seed) x amplitude / 32768.
class cJitter {
public:
    explicit cJitter(uint32_t seed = 0x5EEDu) { mRand.Seed(seed); }
    float Next(float amplitude) { return mRand.NextSignedFloat(amplitude); }

private:
    sRand mRand;
};

}  // namespace board_pictures
