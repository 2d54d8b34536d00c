#pragma once
// Span loops of the frame format (32-bit, red above blue) for the common draws: a texture
// modulated by one colour, and one colour, each copied, alpha-blended or added.
#include <cstdint>

#include "devices/d3d/SoftwareRaster.h"

namespace platform::d3d {

enum SpanFilter {
    kSpanTexelCopy,  // one texel per pixel along a row of the texture (s, t on texel centres)
    kSpanBilinear,
    kSpanPoint,
};

// Texture coordinates s, t in texel space, 16.16 (u * size - 0.5), stepping by ds, dt; texels
// outside the texture are clamped to its edge.
using TexturedSpan = void (*)(uint32_t* dst, int32_t count, const TextureView& texture, int64_t s,
                              int64_t ds, int64_t t, int64_t dt, uint32_t tint, SpanFilter filter);

TexturedSpan SelectTexturedSpan(TexelFormat format, BlendKind blend, bool tinted);
void FillSpan(uint32_t* dst, int32_t count, uint32_t color, BlendKind blend);

}  // namespace platform::d3d
