#pragma once
// Drawing helpers of the minigame boards: a picture as one quad, centred and scaled (mirrored
// for a negative horizontal scale), or with its top-left corner at a point, in a colour.
// Thread rule: main thread only.
#include <cstdint>

#include "base/RgbaColor.h"

class Graphics;
class MemoryImage;

void DrawPictureCentred(Graphics* g, MemoryImage* image, float cx, float cy, float scaleX, float scaleY,
                        const RgbaColor& colour, int32_t drawMode = 0);
void DrawPictureAt(Graphics* g, MemoryImage* image, float left, float top, const RgbaColor& colour,
                   int32_t drawMode = 0);
// Draw modes of the boards: the picture's shape filled with the colour, added.
inline constexpr int32_t kDrawShapeAdded = 5;
