#pragma once

#include <algorithm>
#include <cstdint>

#include "base/RgbaColor.h"
#include "graphics/memory/BlendKernels.h"

// Colour channels are ints meant to hold 0..255; the kernels index tables with them, so values
// outside that range are clamped first.
inline uint32_t ClampChannel(int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

inline uint32_t PackColor(const RgbaColor& c) {
    return ClampChannel(c.alpha) << 24 | ClampChannel(c.red) << 16 | ClampChannel(c.green) << 8 |
           ClampChannel(c.blue);
}

inline blend::Tint ToTint(const RgbaColor& c) {
    return {ClampChannel(c.red), ClampChannel(c.green), ClampChannel(c.blue), ClampChannel(c.alpha)};
}
