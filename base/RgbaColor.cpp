#include "base/RgbaColor.h"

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
