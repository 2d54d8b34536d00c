#pragma once
// Legibility probes over a presented frame (0x00RRGGBB pixels in rows without gaps): the
// contrast ratio of two colours by the WCAG 2 formula, the colour most of a rectangle has,
// and the strongest contrast a rectangle's pixels reach against that colour (text drawn on a
// plain background reaches its own colour's contrast in the middle of its strokes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace testing_support {

struct FrameView {
    const std::vector<uint32_t>& pixels;
    int width = 0;
    int height = 0;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; }
};

inline double RelativeLuminance(uint32_t rgb) {
    auto channel = [](uint32_t v) {
        const double c = double(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

inline double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the rectangle (clipped to the frame) have.
inline uint32_t CommonColour(const FrameView& frame, int x, int y, int w, int h) {
    std::map<uint32_t, int> counts;
    for (int py = std::max(0, y); py < std::min(frame.height, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(frame.width, x + w); ++px) ++counts[frame.At(px, py)];
    uint32_t best = 0;
    int bestCount = -1;
    for (const auto& [colour, count] : counts)
        if (count > bestCount) best = colour, bestCount = count;
    return best;
}

// The strongest contrast of a pixel of the rectangle against its common colour.
inline double StrongestContrast(const FrameView& frame, int x, int y, int w, int h) {
    const uint32_t background = CommonColour(frame, x, y, w, h);
    double best = 1.0;
    for (int py = std::max(0, y); py < std::min(frame.height, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(frame.width, x + w); ++px)
            best = std::max(best, ContrastRatio(frame.At(px, py), background));
    return best;
}

}  // namespace testing_support
