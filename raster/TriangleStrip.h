#pragma once
#include <cstdint>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "raster/RasterTexture.h"
#include "raster/TriVertex.h"

// Destination pixel layouts.
enum : uint32_t {
    kDestFormat8888 = 0x8888,  // 32-bit ARGB with alpha
    kDestFormat888 = 0x888,    // 32-bit, destination treated as opaque
    kDestFormat565 = 0x565,    // 16-bit 5-6-5
    kDestFormat555 = 0x555,    // 16-bit 5-5-5
};

// Draws the vertices as a triangle strip into the destination pixels, clipped to `clip`.
// Nothing is ever written outside the clip rectangle.
void RasterizeTriangleStrip(const IntRect& clip, const RgbaColor& color, const TriVertex* vertices,
                            int32_t vertexCount, RasterTexture* texture, void* destBits,
                            int32_t destPitch, uint32_t destFormat, bool bilinear,
                            bool vertexColors);

// Fills the span-function table; called once before any drawing.
void InitSpanFunctionTable();
