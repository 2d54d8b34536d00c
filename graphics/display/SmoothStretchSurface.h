#pragma once
// The smooth stretch onto a 32-bit surface in normal mode, row by row through the row kernels,
// with the pixels of stretching into a clear picture and blitting that.
#include "base/Rect.h"
#include "base/RgbaColor.h"

class DDImage;
class MemoryImage;

// False (nothing done) where it does not apply: no vector kernels, or not a 32-bit surface of
// 8-bit channels. `dest` lies inside the target.
bool SmoothStretchOntoSurface(DDImage& target, MemoryImage& source, const IntRect& dest, const RealRect& srcReal,
                              const RgbaColor& color);
