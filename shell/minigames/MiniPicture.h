#pragma once
// Picture drawing shared by the tea, bento and blender boards: one cell of an image as a quad
// centred on a point, scaled, in one vertex colour.
// Thread rule: main thread only.
#include <cstdint>

#include "base/RgbaColor.h"

class Graphics;
class MemoryImage;

void DrawPictureCentred(Graphics* g, MemoryImage* image, float cx, float cy, float scale, const RgbaColor& colour,
                        int32_t drawMode = 0, int32_t cell = 0);
// The same picture at its natural size with its top-left corner at (x, y).
void DrawPictureAt(Graphics* g, MemoryImage* image, float x, float y, const RgbaColor& colour);
