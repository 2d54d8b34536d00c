/*
 * Intersects rectangles by taking the larger near edge and the smaller far edge on each axis, then
 * turning the edges back into a position and size.
 */
#include "base/Rect.h"

#include <algorithm>
#include <limits>

namespace {

// Edges are summed in 64 bits: a rectangle near the int32 limits (an "everything" clip)
// must not overflow.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

IntRect IntRect::Intersection(const IntRect& a, const IntRect& b) {
    const int64_t x1 = std::max(a.x, b.x);
    // Width INT32_MAX at x = 100 puts this edge at 2147483747, past int32.
    const int64_t x2 = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
    const int64_t y1 = std::max(a.y, b.y);
    const int64_t y2 = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
    // Strictly below zero, so touching edges keep their position. Negative input sizes also end
    // here.
    if (x2 - x1 < 0 || y2 - y1 < 0) return IntRect();
    return IntRect(ClampToInt32(x1), ClampToInt32(y1), ClampToInt32(x2 - x1), ClampToInt32(y2 - y1));
}

RealRect RealRect::Intersection(const RealRect& a, const RealRect& b) {
    const double x1 = std::max(a.x, b.x);
    const double x2 = std::min(a.x + a.width, b.x + b.width);
    const double y1 = std::max(a.y, b.y);
    const double y2 = std::min(a.y + a.height, b.y + b.height);
    if (x2 - x1 < 0 || y2 - y1 < 0) return RealRect();
    return RealRect(x1, y1, x2 - x1, y2 - y1);
}
