/*
 * Unpacks 0xAARRGGBB into four channels, tests for white and builds an opaque packed colour from
 * hue, saturation and lightness by splitting the hue range into six sextants.
 */
#include "base/RgbaColor.h"

#include <algorithm>

// Constant-initialised, so colours made during static start-up can compare against it.
constinit const RgbaColor gWhiteColor(255, 255, 255, 255);

RgbaColor::RgbaColor(uint32_t argb)
    : red(static_cast<int32_t>((argb >> 16) & 0xFF)),
      green(static_cast<int32_t>((argb >> 8) & 0xFF)),
      blue(static_cast<int32_t>(argb & 0xFF)),
      alpha(static_cast<int32_t>(argb >> 24)) {
    if (alpha == 0) alpha = 255;
}

bool RgbaColor::IsWhite() const { return *this == gWhiteColor; }

uint32_t HslToArgb(int32_t h, int32_t s, int32_t l) {
    const int32_t v = l < 128 ? l * (255 + s) / 255 : l + s - l * s / 255;
    const int32_t m = 2 * l - v;
    const int32_t sextant = h * 6 / 256;
    const int32_t f6 = (h - sextant * 256 / 6) * 6;
    const double d = f6 * (v - m) / 255.0;
    // The integer start of a sextant is rounded down, so d can overshoot v - m: h = 85 lies in
    // sextant 1, which starts at 42, and f6 = 43 * 6 = 258. The clamps keep such a result inside
    // one byte.
    const int32_t up = std::min(static_cast<int32_t>(m + d), 255);
    const int32_t down = std::max(static_cast<int32_t>(v - d), 0);
    int32_t r = v, g = up, b = m;
    switch (sextant) {
        case 1: r = down, g = v, b = m; break;
        case 2: r = m, g = v, b = up; break;
        case 3: r = m, g = down, b = v; break;
        case 4: r = up, g = m, b = v; break;
        case 5: r = v, g = m, b = down; break;
        default: break;
    }
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
