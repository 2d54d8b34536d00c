/*
 * Computes the overlap of two rectangles in one template shared by the integer and real types.
 */
#include "framework/Rect.h"

#include <algorithm>

namespace {

template <typename Rect>
Rect Intersect(const Rect& a, const Rect& b) {
    auto x1 = std::max(a.x, b.x);
    auto x2 = std::min(a.x + a.width, b.x + b.width);
    auto y1 = std::max(a.y, b.y);
    auto y2 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch pass: x 0 width 10 against x 10 gives width 0.
    if (x2 - x1 < 0 || y2 - y1 < 0) return Rect();
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace

IntRect IntRect::Intersection(const IntRect& a, const IntRect& b) { return Intersect(a, b); }
RealRect RealRect::Intersection(const RealRect& a, const RealRect& b) { return Intersect(a, b); }
