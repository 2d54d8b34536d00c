/*
 * Works out which part of a blit survives clipping. Rotated images get a clipped bounding box,
 * stretched ones a clipped destination with the matching fractional source rectangle, and CutSpan
 * trims a row stepped through the source in 16.16 fixed point. The functions keep no state and
 * return false when nothing is left to draw.
 */
#include "graphics/memory/BlitGeometry.h"

#include <algorithm>
#include <cmath>

// Only the size of srcRect counts. The corners turn about (x + centerX, y + centerY),
// counter-clockwise for a positive angle when y grows downwards. A 100 x 50 image at the origin
// with centre 0, 0 and a quarter turn covers x 0..50 and y -100..0.
bool ComputeRotatedBounds(const IntRect& clip, const IntRect& srcRect, float x, float y,
                          RealRect& bounds, float centerX, float centerY, double angle) {
    const float c = static_cast<float>(std::cos(angle));
    const float n = static_cast<float>(std::sin(angle));
    const float w = static_cast<float>(srcRect.width);
    const float h = static_cast<float>(srcRect.height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
    for (const auto& p : corners) {
        const float dx = p[0] - centerX;
        const float dy = p[1] - centerY;
        const float px = x + centerX + c * dx + n * dy;
        const float py = y + centerY + c * dy - n * dx;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    const RealRect box(minX, minY, static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY);
    const RealRect clipped = box.Intersection(RealRect(clip.x, clip.y, clip.width, clip.height));
    // Written as a negation so that a NaN size also counts as empty; bounds is then left
    // untouched.
    if (!(clipped.width > 0 && clipped.height > 0)) return false;
    bounds = clipped;
    return true;
}

namespace {

bool ClipStretch(const IntRect& dest, IntRect& clipped, const IntRect& src, const IntRect& clip,
                 RealRect& out, bool mirror) {
    if (dest.width <= 0 || dest.height <= 0) return false;
    clipped = dest.Intersection(clip);
    const double fx = static_cast<double>(src.width) / dest.width;
    const double fy = static_cast<double>(src.height) / dest.height;
    // Mirrored, what is cut off the right of the destination comes off the left of the source. A
    // source 100 wide at 0 stretched to 200, with its right half clipped, keeps 50 source pixels:
    // from 0 plainly, from 50 mirrored.
    const double x = mirror ? src.x + fx * (static_cast<double>(dest.x) + dest.width - clipped.x - clipped.width)
                            : src.x + fx * (static_cast<double>(clipped.x) - dest.x);
    out = RealRect(x, src.y + fy * (static_cast<double>(clipped.y) - dest.y),
                   src.width + fx * (static_cast<double>(clipped.width) - dest.width),
                   src.height + fy * (static_cast<double>(clipped.height) - dest.height));
    return out.width > 0 && out.height > 0;
}

}  // namespace

bool ClipStretchRects(const IntRect& destRect, IntRect& clippedDest, const IntRect& srcRect,
                      const IntRect& clip, RealRect& clippedSrc) {
    return ClipStretch(destRect, clippedDest, srcRect, clip, clippedSrc, false);
}

bool ClipStretchMirrorRects(const IntRect& destRect, IntRect& clippedDest, const IntRect& srcRect,
                            const IntRect& clip, RealRect& clippedSrc) {
    return ClipStretch(destRect, clippedDest, srcRect, clip, clippedSrc, true);
}

// Narrows [first, last] to the pixels whose 2 x 2 neighbourhood lies inside a source side of
// `size` pixels, for a 16.16 position p stepping by dp; false when the row has none.
bool CutSpan(int64_t p, int64_t dp, int64_t size, int64_t& first, int64_t& last) {
    if (dp < 0) {
        // Stepping left from before the source never enters it.
        if (p < 0) return false;
        first = std::max(first, std::max<int64_t>(0, (size * 65536 - p - 0x27FFF) / dp));
        last = std::min(last, (0x7FFF - p) / dp);
    } else if (dp > 0) {
        if ((p >> 16) >= size - 1) return false;
        // Division truncates, which keeps the first position at 0 or above for steps up to one
        // source pixel. With size 4, p = -2.0 and dp = 1.0, the span becomes pixels 3..4, at
        // positions 1.0 and 2.0.
        first = std::max(first, (0x10000 - p) / dp);
        last = std::min(last, (size * 65536 - p - 0x17FFF) / dp);
    } else if (!(p >= 0 && p < (size - 1) * 65536)) {
        return false;
    }
    // The span can still be empty here, with first > last, when the given range ends before the
    // source is reached.
    return true;
}
