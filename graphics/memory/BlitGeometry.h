#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Rect.h"

// Bounds of a source rectangle drawn at (x, y), turned by `angle` radians about (centerX,
// centerY) (counter-clockwise on the screen), intersected with the clip; false when empty.
bool ComputeRotatedBounds(const IntRect& clip, const IntRect& srcRect, float x, float y,
                          RealRect& bounds, float centerX, float centerY, double angle);

// Clips a stretched blit: the destination part inside the clip and the matching real source
// rectangle; false when nothing remains.
bool ClipStretchRects(const IntRect& destRect, IntRect& clippedDest, const IntRect& srcRect,
                      const IntRect& clip, RealRect& clippedSrc);
// The same for a horizontally mirrored stretch.
bool ClipStretchMirrorRects(const IntRect& destRect, IntRect& clippedDest, const IntRect& srcRect,
                            const IntRect& clip, RealRect& clippedSrc);

// Narrows [first, last] to the pixels whose 2 x 2 neighbourhood lies inside a source side of
// `size` pixels, for a 16.16 position p stepping by dp; false when the row has none.
bool CutSpan(int64_t p, int64_t dp, int64_t size, int64_t& first, int64_t& last);

// One destination row of a rotated blit: the source position (16.16) of the pixel at column
// `left` and the steps per pixel, and the pixels [first, last] (counted from `left`) whose
// source neighbourhood lies inside the source rectangle and that lie inside the area.
struct RotatedRow {
    int32_t y;
    int32_t left;
    int64_t u, v;
    int64_t du, dv;
    int64_t first, last;
};

// The inverse-rotation walk shared by the memory-image and surface rotated blits: visits each
// row of the rotated bounds inside `area` that has pixels to draw.
template <class Visit>
void WalkRotatedRows(const RealRect& bounds, const IntRect& area, const IntRect& srcRect, double angle, float x,
                     float y, float centerX, float centerY, Visit visit) {
    const float c = static_cast<float>(std::cos(angle));
    const float n = static_cast<float>(std::sin(angle));
    const int64_t du = static_cast<int64_t>(c * 65536.0f);
    const int64_t dv = static_cast<int64_t>(n * 65536.0f);
    const int32_t top = static_cast<int32_t>(bounds.y);
    const int32_t left = static_cast<int32_t>(bounds.x);
    const int32_t height = std::max(1, static_cast<int32_t>(std::ceil(bounds.height)));
    const int32_t width = std::max(1, static_cast<int32_t>(std::ceil(bounds.width)));
    for (int32_t row = 0; row < height; ++row) {
        const int32_t Y = top + row;
        if (Y < area.y || Y >= area.y + area.height) continue;
        const float dx = static_cast<float>(left) - centerX - x;
        const float dy = static_cast<float>(Y) - centerY - y;
        const float uf = centerX + c * dx - n * dy;
        const float vf = centerY + n * dx + c * dy;
        if (!(std::fabs(uf) < 1e9f && std::fabs(vf) < 1e9f)) continue;
        const int64_t u = static_cast<int64_t>(uf * 65536.0f);
        const int64_t v = static_cast<int64_t>(vf * 65536.0f);
        int64_t first = 0, last = width - 1;
        if (!CutSpan(u, du, srcRect.width, first, last) || !CutSpan(v, dv, srcRect.height, first, last)) continue;
        // Never past the area, whatever the rounding of the bounds.
        first = std::max<int64_t>(first, area.x - left);
        last = std::min<int64_t>(last, area.x + area.width - 1 - left);
        visit(RotatedRow{Y, left, u, v, du, dv, first, last});
    }
}
