#pragma once
#include <cstdint>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "raster/RasterTexture.h"
#include "raster/SpanTypes.h"
#include "raster/TriVertex.h"

// A slow rasterizer written straight from the definitions, for bit-for-bit comparison:
// edges and attributes in closed form per row and pixel, every colour step per channel,
// features as run-time switches. Shares nothing with the real one but the record types.
namespace reference {

// Fills one triangle as the span function in table slot `slot` (0..127) does.
void DrawSlot(uint32_t slot, const FixedVertex* vertices, void* destBits, uint32_t destPitch,
              const SpanTextureInfo* texture, const SpanTint* tint);

// The whole strip entry: clipping, conversion, fan, slot choice.
void RasterizeTriangleStrip(const IntRect& clip, const RgbaColor& color, const TriVertex* vertices,
                            int32_t vertexCount, RasterTexture* texture, void* destBits, int32_t destPitch,
                            uint32_t destFormat, bool bilinear, bool vertexColors);

// Single steps, for the numeric examples.
uint32_t SampleNearest(uint32_t u, uint32_t v, const SpanTextureInfo& texture);
// Coverage, red, green, blue.
void SampleBilinear(uint32_t u, uint32_t v, const SpanTextureInfo& texture, uint32_t out[4]);
uint32_t BlendStore(uint32_t format, uint32_t d, uint32_t sRed, uint32_t sGreen, uint32_t sBlue, uint32_t a);

}  // namespace reference
