#pragma once
// Rectangles of a texture copied one texel a pixel onto the frame, as the rasterizer draws an
// upright quad whose texel centres fall on pixel centres: each row of texels modulated by one
// colour and copied (no blending) or blended over the frame. The same pixels as the rasterizer's
// rectangle path gives such a quad (tested against it), without its set-up.
#include <cstdint>

#include "devices/d3d/PaletteRows.h"
#include "devices/d3d/SoftwareRaster.h"

namespace platform::d3d {

// Target pixels [x0, x1) x [y0, y1) (inside the target) read texels (u + x - x0, v + y - y0)
// (inside the texture).
struct TexelCopyRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t u = 0, v = 0;
};

// The texture: 32-bit texels, or palette indices with their palette (and its planes, and those
// of the palette modulated by the tint, where the vector lookups are in use).
struct TexelCopySource {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    TexelFormat format = kTexel8888;
    const uint32_t* palette = nullptr;
    const PalettePlanes* planes = nullptr;
};

// Whether the device draws such quads this way (the default) or through the rasterizer; tests
// and benchmarks compare both.
void UseTexelCopies(bool on);
bool TexelCopiesInUse();

// blend is kBlendOff or kBlendAlpha; tint 0xFFFFFFFF leaves the texels as they are.
void DrawTexelCopy(const TargetView& target, const TexelCopySource& source, const TexelCopyRect& rect, uint32_t tint,
                   BlendKind blend);

}  // namespace platform::d3d
