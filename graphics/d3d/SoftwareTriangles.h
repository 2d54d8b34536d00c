#pragma once

#include <cstdint>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "graphics/context/Matrix3.h"
#include "raster/TriVertex.h"

class MemoryImage;

// Draws a source rectangle, centred on the origin, through a matrix placed at (x, y), as a
// two-triangle strip of the rasterizer into the given destination pixels.
void BlitMatrixSoftware(const IntRect& srcRect, MemoryImage* source, float x, float y,
                        const Matrix3& matrix, const IntRect& clip, const RgbaColor& color,
                        void* destBits, int32_t destPitch, uint32_t destFormat, bool bilinear);

// Draws triangles (three vertices each) moved by (x, y): textured by source, or with no
// source filled with their vertex colours (a colour of 0 meaning `color`).
void BlitTrianglesSoftware(MemoryImage* source, int32_t triangleCount, const TriVertex* vertices,
                           const IntRect& clip, const RgbaColor& color, void* destBits,
                           int32_t destPitch, uint32_t destFormat, float x, float y,
                           bool bilinear);
