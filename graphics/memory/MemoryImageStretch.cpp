#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/BlitGeometry.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/PixelColor.h"
#include "graphics/memory/SourceRows.h"

void MemoryImage::BlitStretched(Image* source, const IntRect& destRect, const IntRect& srcRect,
                                const IntRect& clip, const RgbaColor& color, int32_t,
                                bool fast) {
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (src == nullptr || !RectInside(srcRect, src->mWidth, src->mHeight)) return;
    IntRect dest;
    RealRect srcReal;
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (!ClipStretchRects(destRect, dest, srcRect, area, srcReal)) return;
    if (fast)
        BlitStretchedFast(src, dest, srcReal, color);
    else
        BlitStretchedSmooth(src, dest, srcReal);
}

void MemoryImage::BlitStretchedFast(MemoryImage* source, const IntRect& destRect,
                                    const RealRect& srcRect, const RgbaColor& color) {
    const IntRect dest = destRect.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (dest.width <= 0 || dest.height <= 0 || dest != destRect) return;
    uint32_t* bits = GetBits();
    const uint32_t* srcBits = source->GetBits();
    if (bits == nullptr || srcBits == nullptr || source->mWidth <= 0 || source->mHeight <= 0)
        return;
    const double fx = srcRect.width / dest.width;
    const double fy = srcRect.height / dest.height;
    // Source columns once per blit; the nearest sample truncates.
    std::vector<int32_t> column(dest.width);
    for (int32_t j = 0; j < dest.width; ++j)
        column[j] = std::clamp(static_cast<int32_t>(srcRect.x + j * fx), 0, source->mWidth - 1);
    std::vector<uint32_t> gathered(dest.width);
    const bool white = color == gWhiteColor;
    const blend::Tint tint = ToTint(color);
    int32_t gatheredRow = -1;  // enlarged pictures sample each source row for several rows
    for (int32_t i = 0; i < dest.height; ++i) {
        const int32_t sy = std::clamp(static_cast<int32_t>(srcRect.y + i * fy), 0, source->mHeight - 1);
        if (sy != gatheredRow) {
            const uint32_t* in = srcBits + static_cast<size_t>(sy) * source->mWidth;
            for (int32_t j = 0; j < dest.width; ++j) gathered[j] = in[column[j]];
            gatheredRow = sy;
        }
        uint32_t* out = bits + static_cast<size_t>(dest.y + i) * mWidth + dest.x;
        if (white)
            blend::BlitRow(out, gathered.data(), dest.width);
        else
            blend::BlitRowTinted(out, gathered.data(), dest.width, tint);
    }
    MarkPixelsChanged();
}

namespace {

// One cell of the filter: channel sums blue, green, red, alpha.
struct Cell {
    int32_t c[4] = {0, 0, 0, 0};
};

// Weights of a separable filter from `srcCount` window samples (starting at `first`, at real
// position `srcPos` and extent `srcSize`) onto `destCount` cells (cell 0 a margin); calls
// add(sample, cell, weight).
template <typename Add>
void FilterWeights(int32_t first, int32_t srcCount, double srcPos, double srcSize,
                   int32_t destCount, int32_t unit, Add add) {
    if (destCount <= srcSize) {
        const double h = destCount / srcSize;
        for (int32_t i = 0; i < srcCount; ++i) {
            const double l = h * (first - srcPos) + 1 + h * i;
            const int32_t a = static_cast<int32_t>(l);
            const int32_t b = static_cast<int32_t>(l + h);
            if (a == b) {
                add(i, a, static_cast<int32_t>(h * unit));
            } else {
                add(i, a, static_cast<int32_t>((b - l) * unit));
                add(i, a + 1, static_cast<int32_t>((l + h - b) * unit));
            }
        }
    } else {
        const double step = destCount == 1 ? srcSize / destCount : (srcSize - 1) / (destCount - 1);
        for (int32_t j = 0; j < destCount; ++j) {
            const double t = srcPos + j * step;
            const int32_t whole = static_cast<int32_t>(t);
            const int32_t w0 = static_cast<int32_t>((1 - (t - whole)) * unit);
            const int32_t s0 = std::clamp(whole - first, 0, srcCount - 1);
            const int32_t s1 = std::clamp(whole + 1 - first, 0, srcCount - 1);
            add(s0, j + 1, w0);
            add(s1, j + 1, unit - w0);
        }
    }
}

}  // namespace

void MemoryImage::BlitStretchedSmooth(MemoryImage* source, const IntRect& destRect,
                                      const RealRect& srcRect) {
    const IntRect dest = destRect.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (dest.width <= 0 || dest.height <= 0 || dest != destRect) return;
    int32_t left = static_cast<int32_t>(std::floor(srcRect.x));
    int32_t top = static_cast<int32_t>(std::floor(srcRect.y));
    const IntRect window =
        IntRect(left, top, static_cast<int32_t>(std::ceil(srcRect.x - left + srcRect.width)),
                static_cast<int32_t>(std::ceil(srcRect.y - top + srcRect.height)))
            .Intersection(IntRect(0, 0, source->mWidth, source->mHeight));
    if (window.width <= 0 || window.height <= 0) return;
    uint32_t* bits = GetBits();
    SourceRows rows(*source, window);
    if (bits == nullptr || !rows.Valid()) return;
    left = window.x;
    top = window.y;

    const size_t cellsPerRow = static_cast<size_t>(dest.width) + 4;
    // Horizontal pass of every window row.
    std::vector<Cell> across(cellsPerRow * window.height);
    for (int32_t r = 0; r < window.height; ++r) {
        const uint32_t* in = rows.Row(r);
        Cell* cells = across.data() + cellsPerRow * r;
        FilterWeights(left, window.width, srcRect.x, srcRect.width, dest.width, 257,
                      [&](int32_t s, int32_t cell, int32_t w) {
                          if (cell < 0 || static_cast<size_t>(cell) >= cellsPerRow) return;
                          const uint32_t p = in[s];
                          for (int k = 0; k < 4; ++k)
                              cells[cell].c[k] += static_cast<int32_t>((p >> (8 * k)) & 0xFF) * w;
                      });
    }
    // Vertical pass into destination rows (row 0 a margin).
    const size_t rowCount = static_cast<size_t>(dest.height) + 4;
    std::vector<Cell> down(cellsPerRow * rowCount);
    FilterWeights(top, window.height, srcRect.y, srcRect.height, dest.height, 256,
                  [&](int32_t s, int32_t row, int32_t w) {
                      if (row < 0 || static_cast<size_t>(row) >= rowCount) return;
                      const Cell* in = across.data() + cellsPerRow * s;
                      Cell* out = down.data() + cellsPerRow * row;
                      for (size_t j = 0; j < cellsPerRow; ++j)
                          for (int k = 0; k < 4; ++k) out[j].c[k] += in[j].c[k] * w;
                  });
    for (int32_t i = 0; i < dest.height; ++i) {
        const Cell* cells = down.data() + cellsPerRow * (i + 1) + 1;
        uint32_t* out = bits + static_cast<size_t>(dest.y + i) * mWidth + dest.x;
        for (int32_t j = 0; j < dest.width; ++j) {
            auto value = [&](int k) { return std::min(static_cast<uint32_t>(cells[j].c[k]) >> 16, 255u); };
            const uint32_t a = value(3);
            if (a == 0) continue;
            const uint32_t d = out[j];
            const uint32_t da = d >> 24;
            auto mix = [&](int k) {
                return (a * value(k) >> 8) + (((d >> (8 * k)) & 0xFF) * (256 - a) >> 8);
            };
            out[j] = (da + (255 - da) * a / 255) << 24 | mix(2) << 16 | mix(1) << 8 | mix(0);
        }
    }
    MarkPixelsChanged();
}
