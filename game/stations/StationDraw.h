#pragma once
// World overlays of the stations (bubbles, portion rows, progress bars, plate stacks): an
// image cell centred on a world point at its cell size times a scale, or the left part of it,
// through the published world view. Thread rule: main thread only.
#include <cstdint>

#include "base/RgbaColor.h"
#include "gui/math/Vector2.h"

class Graphics;
class MemoryImage;

namespace station_draw {

void FourColours(RgbaColor out[4], const RgbaColor& colour);
// Cell of the image centred on the world point; nothing without an image.
void DrawCentred(Graphics* g, MemoryImage* image, const Vector2& centre, float scale, const RgbaColor colours[4],
                 int32_t mode, int32_t cell = 0);
// The left `width` pixels (full height) of the image centred on the world point, when width
// exceeds 0.99.
void DrawLeftPart(Graphics* g, MemoryImage* image, const Vector2& centre, float scale, float width,
                  const RgbaColor colours[4], int32_t mode);
// A progress bar centred on the world point: the empty bar, then floor(fill width x done /
// total) of the full one. Nothing for a total of 0 or less.
void DrawProgressBar(Graphics* g, const Vector2& centre, int32_t done, int32_t total);
// The common image of that file name in the prototype database, or null.
MemoryImage* CommonImage(const char* fileName);
int32_t CellWidth(const MemoryImage* image);
int32_t CellHeight(const MemoryImage* image);

}  // namespace station_draw
