/*
 * Draws one-pixel-wide lines straight into a MemoryImage's pixel array. DrawLine turns horizontal
 * and vertical lines into FillRect calls and hands slanted ones to a normal or an additive worker;
 * both trace their pixels with WalkLine and differ in how they combine colours. DrawLineAA reuses
 * DrawLine for axis-parallel lines and otherwise runs a worker that shares each step's coverage
 * between two neighbouring pixels. The workers clip pixel by pixel and do not call
 * MarkPixelsChanged, so whoever calls them must do it afterwards, as the two entry methods do.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/memory/AddClampTable.h"
#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/PixelColor.h"

namespace {

// Truncation of a coordinate that may be far outside any image; such lines draw nothing.
bool ToPixel(double v, int32_t& out) {
    // Written as a negated test so that NaN, which fails every comparison, is rejected too. The
    // limit also keeps the difference of two results within int32_t, which WalkLine relies on.
    if (!(std::fabs(v) < 1e8)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Visits the pixels of a line between two truncated endpoints, major axis one step at a time.
template <typename Plot>
void WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot) {
    const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // The error term decides when the minor axis moves. From (0,0) to (4,2) it starts at 2 and the
    // walk visits (0,0), (1,0), (2,1), (3,1), (4,2). Both tests below use the copy in e, so the x
    // update cannot affect the y decision of the same step.
    int32_t err = (dx > dy ? dx : -dy) / 2;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int32_t e = err;
        if (e > -dx) err -= dy, x0 += sx;
        if (e < dy) err += dx, y0 += sy;
    }
}

}  // namespace

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const RgbaColor& color,
                           int32_t drawMode) {
    if (y1 == y2 || x1 == x2) {
        int32_t a, b, c;
        if (y1 == y2) {
            if (!ToPixel(std::min(x1, x2), a) || !ToPixel(std::max(x1, x2), b) || !ToPixel(y1, c)) return;
            // Both end pixels belong to the line, hence the + 1: x from 2.0 to 5.9 truncates to 2
            // and 5 and fills 4 pixels. A line whose ends coincide becomes a 1 by 1 rectangle.
            FillRect(IntRect(a, c, b - a + 1, 1), color, drawMode);
        } else {
            if (!ToPixel(std::min(y1, y2), a) || !ToPixel(std::max(y1, y2), b) || !ToPixel(x1, c)) return;
            FillRect(IntRect(c, a, 1, b - a + 1), color, drawMode);
        }
        return;
    }
    if (drawMode == kDrawModeNormal)
        DrawLineNormal(x1, y1, x2, y2, color);
    else if (drawMode == kDrawModeAdditive)
        DrawLineAdditive(x1, y1, x2, y2, color);
    MarkPixelsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const RgbaColor& color,
                             int32_t drawMode) {
    if (y1 == y2 || x1 == x2) {
        DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (drawMode == kDrawModeNormal) DrawLineAAWorker(x1, y1, x2, y2, color);
    MarkPixelsChanged();
}

void MemoryImage::DrawLineNormal(double x1, double y1, double x2, double y2,
                                 const RgbaColor& color) {
    int32_t ax, ay, bx, by;
    uint32_t* bits = GetBits();
    if (bits == nullptr || !ToPixel(x1, ax) || !ToPixel(y1, ay) || !ToPixel(x2, bx) || !ToPixel(y2, by))
        return;
    const uint32_t argb = PackColor(color);
    const uint32_t a = argb >> 24;
    const uint32_t ch[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
    uint32_t opaque = 0xFF000000u, part[3];
    for (int k = 0; k < 3; ++k) {
        // The rounding here maps 255 to 254 and 128 to 127, so even an opaque line stores slightly
        // less than the given colour.
        opaque |= ((ch[k] * 255 + 127) >> 8) << (16 - 8 * k);
        part[k] = ((((a * ch[k] + 128) >> 8) * 255 + 127) >> 8);
    }
    WalkLine(ax, ay, bx, by, [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint32_t& p = bits[static_cast<size_t>(y) * mWidth + x];
        if (a == 255) {
            p = opaque;
            return;
        }
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const uint32_t d = (p >> (16 - 8 * k)) & 0xFF;
            // With a = 128, a channel of 255 gives part 127; over d = 255 the old pixel adds 127,
            // making 254. With a = 0 the colours stay as they were, but the pixel's alpha still
            // becomes 255.
            out |= std::min(((d * (256 - a) + 127) >> 8) + part[k], 255u) << (16 - 8 * k);
        }
        p = out;
    });
}

void MemoryImage::DrawLineAdditive(double x1, double y1, double x2, double y2,
                                   const RgbaColor& color) {
    int32_t ax, ay, bx, by;
    uint32_t* bits = GetBits();
    if (bits == nullptr || !ToPixel(x1, ax) || !ToPixel(y1, ay) || !ToPixel(x2, bx) || !ToPixel(y2, by))
        return;
    const uint32_t argb = PackColor(color);
    const uint32_t a = argb >> 24;
    uint32_t add[3];
    // Alpha is folded in once per line: alpha 128 and channel 200 add 100. No entry exceeds 255,
    // so the table index in the plot stays within 0 to 510.
    for (int k = 0; k < 3; ++k) add[k] = a * ((argb >> (16 - 8 * k)) & 0xFF) / 255;
    WalkLine(ax, ay, bx, by, [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint32_t& p = bits[static_cast<size_t>(y) * mWidth + x];
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 3; ++k)
            out |= uint32_t{gAddClampTable[((p >> (16 - 8 * k)) & 0xFF) + add[k]]} << (16 - 8 * k);
        p = out;
    });
}

void MemoryImage::DrawLineAAWorker(double x1, double y1, double x2, double y2,
                                   const RgbaColor& color) {
    uint32_t* bits = GetBits();
    if (bits == nullptr) return;
    // Sorting by y makes dy zero or positive after truncation, so only x can run backwards below.
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    int32_t ax, ay, bx, by;
    if (!ToPixel(x1, ax) || !ToPixel(y1, ay) || !ToPixel(x2, bx) || !ToPixel(y2, by)) return;
    const uint32_t argb = PackColor(color);
    const uint32_t alpha = argb >> 24;
    auto plot = [&](int32_t x, int32_t y, uint32_t coverage) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        // Alpha 128 turns coverage 255 into 128; alpha 0 turns any coverage into 0, which the next
        // test drops.
        if (alpha < 255) coverage = (alpha + 1) * coverage >> 8;
        if (coverage == 0) return;
        uint32_t& p = bits[static_cast<size_t>(y) * mWidth + x];
        p = blend::FillBlendPixel(p, argb, coverage);
    };
    // The start pixel is covered by how far the exact start lies from the pixel's corner.
    const uint32_t fracX = static_cast<uint32_t>((x1 - ax) * 256) & 0xFF;
    const uint32_t fracY = static_cast<uint32_t>((y1 - ay) * 256) & 0xFF;
    // A start at (2.5, 3.5) gives fractions 128 and 128, so coverage 255 - 64 = 191; a start on
    // whole coordinates gets 255.
    plot(ax, ay, 255 - (fracX * fracY >> 8));
    const int32_t dx = bx - ax, dy = by - ay;
    const bool xMajor = std::abs(dx) > dy;
    const int32_t steps = xMajor ? std::abs(dx) : dy;
    // Both ends fall in the same pixel, already plotted; going on would divide by zero in the
    // slope.
    if (steps == 0) return;
    const int32_t stepMajor = xMajor ? (dx > 0 ? 1 : -1) : 1;
    // 16.16 position of the minor axis, advanced by the slope each step.
    const int64_t slope = (static_cast<int64_t>(xMajor ? dy : dx) << 16) / steps;
    int64_t acc = 0;
    uint32_t e = 0;
    for (int32_t i = 1; i <= steps; ++i) {
        acc += slope;
        // The shift rounds down for negative slopes too, so the second pixel is always the one at
        // minor + 1. A slope of -0.25 gives minor -1 and e = 192: coverage 63 at -1 and 192 at 0.
        const int32_t minor = static_cast<int32_t>(acc >> 16);
        e = static_cast<uint32_t>(acc & 0xFFFF) >> 8;
        const int32_t px = xMajor ? ax + i * stepMajor : ax + minor;
        const int32_t py = xMajor ? ay + minor : ay + i;
        if (i == steps) {
            plot(px, py, 255 - e);
            break;
        }
        plot(px, py, 255 - e);
        const int32_t qx = xMajor ? px : px + 1, qy = xMajor ? py + 1 : py;
        if (qx < mWidth && qy < mHeight) plot(qx, qy, e);
    }
}
