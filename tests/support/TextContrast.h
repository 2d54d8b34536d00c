#pragma once
// Legibility measures for tests of the built data: the WCAG 2 relative luminance and contrast
// ratio of two sRGB colours, and the ratio a text needs (3:1 for bold letters of 18 pixels and
// more, else 4.5:1).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace testing_support {

inline double LinearChannel(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Of a packed 0xAARRGGBB (the alpha is not used).
inline double RelativeLuminance(uint32_t rgb) {
    return 0.2126 * LinearChannel((rgb >> 16) & 0xFF) + 0.7152 * LinearChannel((rgb >> 8) & 0xFF) +
           0.0722 * LinearChannel(rgb & 0xFF);
}

inline double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double NeededContrast(bool bold, double pixelHeight) {
    return bold && pixelHeight >= 18.0 ? 3.0 : 4.5;
}

}  // namespace testing_support
