// Fills, lines, anti-aliased lines and coverage spans drawn straight into the locked surface.
#include <algorithm>
#include <cmath>

#include "graphics/display/DDImage.h"
#include "graphics/display/SurfaceKernels.h"

namespace {

// Writes fills, lines and covered spans straight into surface memory. The drawing methods share
// one course: give up if mNoLock is set or the lock fails, view the locked description through a
// SurfacePixels, bring the colour into the surface's own format once, mix it pixel by pixel with
// Get and Put, and unlock at the end. Plain lines go through WalkLine, which picks the pixels,
// while a lambda checks that each lies inside and blends it. The additive kernels share
// AdditiveWeights. FillSpansWithCoverage has a second path for Direct3D, which draws into a
// temporary memory image and blits that.
int64_t Trunc(double v) {
    // Converting a double outside the range of int64_t is undefined, so large values stop at a
    // limit first. The test is written in the negative so that NaN fails it too; NaN then takes
    // the negative limit.
    if (!(v > -4.0e18 && v < 4.0e18)) return v > 0 ? INT64_C(4000000000000000000) : -INT64_C(4000000000000000000);
    return static_cast<int64_t>(v);
}

// The colour of a normal fill or line at alpha 255, per depth rule.
uint32_t Sum(const SurfacePixels& s, uint32_t (*term)(uint32_t c, uint32_t m, uint32_t a),
             const RgbaColor& color, uint32_t a) {
    uint32_t v = 0;
    // The mask after each term cuts off the bits that the multiplication leaves below the channel.
    // Channels do not overlap, so adding them cannot carry from one into the next.
    for (int c = 0; c < 3; ++c) v += term(SurfacePixels::Channel(color, c), s.m[c], a) & s.m[c];
    return v;
}

void AdditiveWeights(const SurfacePixels& s, const RgbaColor& color, uint32_t k[3]) {
    const uint32_t a = ClampChannel(color.alpha);
    // Alpha is worked into the weight here, then the weight is cut to the channel's depth. With
    // alpha 128, a channel of 200 and 5 bits: 128 * 200 / 255 = 100, and 100 >> 3 = 12.
    for (int c = 0; c < 3; ++c) k[c] = (a * SurfacePixels::Channel(color, c) / 255) >> (8 - s.bits[c]);
}

// Walks the pixels of a line between real end points, in the manner of Bresenham's algorithm
// with a fractional start; stops at the bounding box of the end points.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot) {
    // The box is taken from the real end points before they are swapped or truncated.
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    double dx = x2 - x1, dy = y2 - y1;
    // A line at least as steep as 45 degrees gets one pixel per row, any other one pixel per
    // column, so neither kind has gaps.
    if (std::fabs(dx) <= std::fabs(dy)) {
        // The walk runs towards greater y. The differences change sign together with the swap, so
        // that they still belong to the new order of the points.
        if (dy < 0) std::swap(x1, x2), std::swap(y1, y2), dx = -dx, dy = -dy;
        int64_t step = 1;
        if (dx < 0) step = -1, dx = -dx;
        int64_t x = Trunc(x1);
        // The first pixel is plotted without the box test, because truncation may put it just
        // outside: a line starting at x 2.7 begins in column 2.
        plot(x, Trunc(y1));
        const int64_t twoDx = Trunc(2 * dx);
        // The error term is Bresenham's 2 * dx - dy, moved on by the fraction of the start column.
        // From (0, 0) to (2, 4) it starts at 0 with twoDx 4 and diagonal -4, and the columns for
        // rows 0 to 4 are 0, 0, 1, 1, 2.
        int64_t e = Trunc((x1 - static_cast<double>(Trunc(x1))) * static_cast<double>(twoDx) +
                          static_cast<double>(Trunc(2 * dx - dy)));
        const int64_t diagonal = Trunc(2 * (dx - dy));
        // The last row is included when y2 reaches it: from 0.5 to 3.2 the loop visits rows 1, 2
        // and 3.
        for (int64_t row = Trunc(y1 + 1); static_cast<double>(row) <= y2; ++row) {
            if (e < 1) {
                e += twoDx;
            } else {
                x += step;
                // Leaving the box ends the whole line, not just this pixel. The test is needed
                // only after a sideways step, since the loop itself bounds the rows.
                if (x < minX || x > maxX || row < minY || row > maxY) return;
                e += diagonal;
            }
            plot(x, row);
        }
    } else {
        // The same walk with the parts of x and y exchanged; a change to the error terms above has
        // to be made here as well.
        if (dx < 0) std::swap(x1, x2), std::swap(y1, y2), dx = -dx, dy = -dy;
        int64_t step = 1;
        if (dy < 0) step = -1, dy = -dy;
        int64_t y = Trunc(y1);
        plot(Trunc(x1), y);
        const int64_t twoDy = Trunc(2 * dy);
        int64_t e = Trunc((y1 - static_cast<double>(Trunc(y1))) * static_cast<double>(twoDy) +
                          static_cast<double>(Trunc(2 * dy - dx)));
        const int64_t diagonal = Trunc(2 * (dy - dx));
        for (int64_t col = Trunc(x1 + 1); static_cast<double>(col) <= x2; ++col) {
            if (e < 1) {
                e += twoDy;
            } else {
                y += step;
                if (col < minX || col > maxX || y < minY || y > maxY) return;
                e += diagonal;
            }
            plot(col, y);
        }
    }
}

}  // namespace

void DDImage::FillRectNormal(const IntRect& rect, const RgbaColor& color) {
    if (mNoLock || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const IntRect r = ClipToArea(rect, s.width, s.height);
    const uint32_t a = ClampChannel(color.alpha);
    uint32_t value = 0;
    // The lambdas capture nothing, because Sum takes a plain function pointer; alpha is therefore
    // passed as an argument even where it is ignored. Adding 1 to the channel lets 255 reach the
    // full mask: 256 * 0xF800 >> 8 = 0xF800.
    if (s.sixteen && a == 255) {
        value = Sum(s, [](uint32_t c, uint32_t m, uint32_t) { return ((c + 1) * m) >> 8; }, color, a);
    } else if (s.sixteen) {
        // Alpha is applied first, then the mask. Alpha 128 on a red of 255 gives 128, plus 1 is
        // 129, and 129 * 0xF800 >> 8, masked, is 0x7800, which is 15 of 31.
        value = Sum(s, [](uint32_t c, uint32_t m, uint32_t al) { return ((((al * c + 128) >> 8) + 1) * m) >> 8; }, color, a);
    } else if (a == 255) {
        value = Sum(s, [](uint32_t c, uint32_t m, uint32_t) { return (c * m) >> 8; }, color, a);
    } else {
        value = Sum(s, [](uint32_t c, uint32_t m, uint32_t al) { return ((((al * c + 127) >> 8) + 1) * m) >> 8; }, color, a);
    }
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        for (int32_t x = r.x; x < r.x + r.width; ++x) {
            // An opaque fill never reads the surface.
            if (a == 255) {
                s.Put(x, y, value);
                continue;
            }
            const uint32_t d = s.Get(x, y);
            uint32_t out = value;
            for (int c = 0; c < 3; ++c) {
                const uint32_t m = s.m[c];
                // The channel is scaled in place, without shifting it down. Even 0xFF0000 * 256
                // still fits in 32 bits.
                out += s.sixteen ? ((((d & m) * (256 - a) + m) >> 8) & m) : ((((d & m) * (256 - a)) >> 8) & m);
            }
            s.Put(x, y, s.sixteen ? out & 0xFFFF : out);
        }
    }
    UnlockSurface();
}

void DDImage::FillRectAdditive(const IntRect& rect, const RgbaColor& color) {
    if (mNoLock || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const IntRect r = ClipToArea(rect, s.width, s.height);
    uint32_t k[3];
    // The weights do not depend on the pixel, so they are worked out once for the whole rectangle.
    AdditiveWeights(s, color, k);
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x) s.Put(x, y, s.AddPixel(s.Get(x, y), k));
    UnlockSurface();
}

void DDImage::DrawLineNormal(double x1, double y1, double x2, double y2, const RgbaColor& color) {
    if (mNoLock || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const uint32_t a = ClampChannel(color.alpha);
    uint32_t value = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = s.m[c], ch = SurfacePixels::Channel(color, c);
        // Half the mask is added before the shift, a different rounding from FillRectNormal, so
        // the same colour can come out one step apart in a line and a fill.
        value += a == 255 ? ((ch * m + (m >> 1)) >> 8) & m : (((((a * ch + 128) >> 8) * m) + (m >> 1)) >> 8) & m;
    }
    WalkLine(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
        // A pixel outside is skipped and the walk goes on, so a line that begins off the surface
        // still appears where it enters.
        if (!s.Inside(static_cast<int32_t>(x), static_cast<int32_t>(y))) return;
        const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
        if (a == 255) {
            s.Put(px, py, value);
            return;
        }
        const uint32_t d = s.Get(px, py);
        uint32_t out = value;
        for (int c = 0; c < 3; ++c) {
            const uint32_t m = s.m[c];
            out += (((d & m) * (256 - a) + (m >> 1)) >> 8) & m;
        }
        s.Put(px, py, out);
    });
    UnlockSurface();
}

void DDImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const RgbaColor& color) {
    if (mNoLock || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    uint32_t k[3];
    AdditiveWeights(s, color, k);
    WalkLine(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
        if (!s.Inside(static_cast<int32_t>(x), static_cast<int32_t>(y))) return;
        const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
        s.Put(px, py, s.AddPixel(s.Get(px, py), k));
    });
    UnlockSurface();
}

void DDImage::DrawLineAANormal(double x1, double y1, double x2, double y2, const RgbaColor& color) {
    if (mNoLock || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const uint32_t a = ClampChannel(color.alpha);
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) v += ((SurfacePixels::Channel(color, c) * s.m[c]) >> 8) & s.m[c];
    auto plot = [&](int64_t x, int64_t y, uint32_t w) {
        if (!s.Inside(static_cast<int32_t>(x), static_cast<int32_t>(y))) return;
        const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
        // Colour alpha scales the coverage: with alpha 127 a weight of 255 becomes 255 * 128 >> 8
        // = 127.
        if (a < 255) w = (w * (a + 1)) >> 8;
        const uint32_t d = s.Get(px, py);
        uint32_t out;
        if (!s.sixteen) {
            // Red and blue are mixed in one multiplication. The empty byte between them takes the
            // overflow of the lower one, and the two weights add up to 256, so the sum stays
            // within 32 bits.
            out = ((((d & 0xFF00FF) * (256 - w) + (v & 0xFF00FF) * w) >> 8) & 0xFF00FF) |
                  ((((d & 0xFF00) * (256 - w) + (v & 0xFF00) * w) >> 8) & 0xFF00);
        } else if (s.K != 0) {
            // The packed form has room for five-bit weights only, so 256 steps become 32: a weight
            // of 128 gives 16 parts colour and 16 parts background.
            out = SurfacePixels::Fold(((s.Pack(v) * (w >> 3)) >> 5) & s.K) +
                  SurfacePixels::Fold(((s.Pack(d) * ((256 - w) >> 3)) >> 5) & s.K);
        } else {
            out = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t m = s.m[c];
                out += (((v & m) * w + (d & m) * (256 - w)) >> 8) & m;
            }
        }
        s.Put(px, py, out);
    };
    int64_t ix1 = Trunc(x1), iy1 = Trunc(y1), ix2 = Trunc(x2), iy2 = Trunc(y2);
    // The truncated and the real end points are swapped together, because the slopes below are
    // taken from the real ones.
    if (iy2 < iy1) std::swap(ix1, ix2), std::swap(iy1, iy2), std::swap(x1, x2), std::swap(y1, y2);
    const int64_t dxi = ix2 - ix1, dyi = iy2 - iy1;
    const int64_t xs = dxi >= 0 ? 1 : -1;
    // f is a 16-bit fraction whose upper byte is the share of the neighbouring pixel. It starts
    // from the product of the two start fractions: 0.5 and 0.5 give 16384, so the first pixel gets
    // 255 - 64 = 191.
    int64_t f = Trunc(std::fabs(y1 - static_cast<double>(iy1)) * std::fabs(x1 - static_cast<double>(ix1)) * 65536);
    plot(ix1, iy1, 255 - ((f >> 8) & 0xFF));
    int64_t x = ix1, y = iy1;
    if (std::llabs(dxi) < dyi) {
        // dyi is at least 1 in this branch, so y2 is greater than y1 and the division is sound.
        const int64_t step = Trunc(std::fabs(x2 - x1) / (y2 - y1) * 65536);
        for (int64_t i = 0; i < dyi - 1; ++i) {
            f += step;
            // A full 0x10000 means one whole column. For 4 columns over 8 rows the step is 32768:
            // row 1 splits 127 to 128, and row 2 carries to the next column with f back at 0.
            if (f >= 0x10000) x += xs, f &= 0xFFFF;
            ++y;
            plot(x, y, 255 - ((f >> 8) & 0xFF));
            plot(x + xs, y, (f >> 8) & 0xFF);
        }
    } else if (std::llabs(dxi) > 1) {
        const int64_t step = Trunc((y2 - y1) / std::fabs(x2 - x1) * 65536);
        for (int64_t i = 0; i < std::llabs(dxi) - 1; ++i) {
            f += step;
            if (f >= 0x10000) ++y, f &= 0xFFFF;
            x += xs;
            plot(x, y, 255 - ((f >> 8) & 0xFF));
            plot(x, y + 1, (f >> 8) & 0xFF);
        }
    }
    plot(ix2, iy2, 255 - ((f >> 8) & 0xFF));
    UnlockSurface();
}

void DDImage::DrawLineAAAdditive(double, double, double, double, const RgbaColor&) {}

void DDImage::FillSpansWithCoverage(const Span* spans, int32_t count, const RgbaColor& color,
                                    int32_t drawMode, const uint8_t* coverage, int32_t coverageX,
                                    int32_t coverageY, int32_t coveragePitch, int32_t unused) {
    if (count <= 0 || spans == nullptr || coverage == nullptr) return;
    if (UsesD3D()) {
        // The box of the spans has inclusive edges, hence the + 1 in the size. Spans of length 4
        // at (10, 5) and length 3 at (8, 6) give columns 8 to 13 and rows 5 to 6, a 6 by 2 image.
        int32_t left = spans[0].x, top = spans[0].y, right = left, bottom = top;
        for (int32_t i = 0; i < count; ++i) {
            left = std::min(left, spans[i].x);
            top = std::min(top, spans[i].y);
            right = std::max(right, spans[i].x + spans[i].length - 1);
            bottom = std::max(bottom, spans[i].y);
        }
        std::vector<Span> moved(spans, spans + count);
        for (Span& span : moved) span.x -= left, span.y -= top;
        MemoryImage temporary(mApp);
        temporary.Create(right - left + 1, bottom - top + 1);
        temporary.Clear();
        // The coverage origin moves by the same amount as the spans, so each pixel still finds its
        // own coverage byte.
        temporary.FillSpansWithCoverage(moved.data(), count, color, drawMode, coverage,
                                        coverageX - left, coverageY - top, coveragePitch, unused);
        // White, because the colour is already in the temporary image and would otherwise be
        // applied twice.
        Blit(&temporary, left, top, IntRect(0, 0, temporary.mWidth, temporary.mHeight), gWhiteColor,
             drawMode);
        return;
    }
    if (mNoLock || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const uint32_t a = ClampChannel(color.alpha);
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) v += ((SurfacePixels::Channel(color, c) * s.m[c]) >> 8) & s.m[c];
    for (int32_t i = 0; i < count; ++i) {
        const Span& span = spans[i];
        if (span.y < 0 || span.y >= s.height) continue;
        const int32_t x0 = std::max(span.x, 0);
        // The end is added up in 64 bits, so a very long span cannot overflow before it is cut to
        // the width.
        const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(span.x) + span.length, s.width));
        // Coverage is not bounds-checked: it must reach each span pixel that remains after
        // clipping to the surface.
        const uint8_t* cover = coverage + static_cast<ptrdiff_t>(span.y - coverageY) * coveragePitch;
        for (int32_t x = x0; x < x1; ++x) {
            // Coverage 0 gives weight 0 even at alpha 255, since 255 >> 8 = 0, and the pixel's
            // channels then come back unchanged.
            const uint32_t C = ((cover[x - coverageX] + 1u) * a) >> 8;
            const uint32_t d = s.Get(x, span.y);
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t m = s.m[c];
                out += (((v & m) * C + (d & m) * (256 - C)) >> 8) & m;
            }
            s.Put(x, span.y, out);
        }
    }
    UnlockSurface();
    if (mSurface) DeleteAllNonSurfaceData();
}
