/*
 * Ties display pixel formats to the rasterizer's own descriptions of texels and targets.
 * TextureFormatOf is the one table of texture layouts, and TexelFormatOf compares surfaces against
 * its entries, so a change there alters both. TargetViewOf derives channel shifts and widths from
 * a surface description. Nothing here keeps state or owns memory.
 */
#pragma once
// The pixel formats of the software 3D device: the texture formats it offers, the texel format
// of a texture surface, and the view of a render target it draws into.
#include <bit>
#include <cstdint>

#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/SoftwareRaster.h"
#include "devices/display/DirectDraw.h"

namespace platform::d3d {

inline DDPixelFormat TextureFormatOf(uint32_t type) {
    switch (type) {
        case kTextureFormatA8R8G8B8: return {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        case kTextureFormatA4R4G4B4: return {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000};
        case kTextureFormatR5G6B5: return {DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0};
        // Any value but the three above gives the palette format, including several bits combined.
        default: return {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
    }
}

// A palette texture is known by its flag and depth alone, so its masks are ignored. On false,
// `out` keeps its old value.
inline bool TexelFormatOf(const DDPixelFormat& f, TexelFormat& out) {
    if (f == TextureFormatOf(kTextureFormatA8R8G8B8)) out = kTexel8888;
    else if (f == TextureFormatOf(kTextureFormatA4R4G4B4)) out = kTexel4444;
    else if (f == TextureFormatOf(kTextureFormatR5G6B5)) out = kTexel565;
    else if ((f.flags & DDPF_PALETTEINDEXED8) && f.rgbBitCount == 8) out = kTexelP8;
    else return false;
    return true;
}

// The frame format: 32-bit, red above green above blue.
inline bool IsFrameFormat(const DDPixelFormat& f) {
    return f.rgbBitCount == 32 && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF;
}

inline bool TargetViewOf(const DDSurfaceDesc& desc, TargetView& view) {
    const DDPixelFormat& f = desc.pixelFormat;
    // Refused before the view is touched, so a failed call leaves it unchanged.
    if (f.rgbBitCount != 16 && f.rgbBitCount != 24 && f.rgbBitCount != 32) return false;
    view.pixels = static_cast<uint8_t*>(desc.surface);
    view.width = static_cast<int32_t>(desc.width);
    view.height = static_cast<int32_t>(desc.height);
    view.pitch = desc.pitch;
    view.bytes = static_cast<int32_t>(f.rgbBitCount / 8);
    view.xrgb32 = IsFrameFormat(f);
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    for (int c = 0; c < 3; ++c) {
        uint32_t m = masks[c];
        int32_t shift = 0, bits = 0;
        // countr_zero(0) is 32 and shifting by that is undefined, so a missing channel keeps shift
        // 0 and 0 bits.
        if (m != 0) {
            shift = std::countr_zero(m);
            // Green 0x7E0 has shift 5; 0x7E0 >> 5 is 0x3F, so 6 bits.
            bits = std::countr_one(m >> shift);
        }
        view.mask[c] = masks[c];
        view.shift[c] = shift;
        view.bits[c] = bits;
    }
    return true;
}

}  // namespace platform::d3d
