#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/BlitGeometry.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/PixelColor.h"
#include "graphics/memory/SmoothStretchRows.h"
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

void MemoryImage::BlitStretchedSmooth(MemoryImage* source, const IntRect& destRect,
                                      const RealRect& srcRect) {
    const IntRect dest = destRect.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (dest.width <= 0 || dest.height <= 0 || dest != destRect) return;
    const int32_t left = static_cast<int32_t>(std::floor(srcRect.x));
    const int32_t top = static_cast<int32_t>(std::floor(srcRect.y));
    const IntRect window =
        IntRect(left, top, static_cast<int32_t>(std::ceil(srcRect.x - left + srcRect.width)),
                static_cast<int32_t>(std::ceil(srcRect.y - top + srcRect.height)))
            .Intersection(IntRect(0, 0, source->mWidth, source->mHeight));
    if (window.width <= 0 || window.height <= 0) return;
    uint32_t* bits = GetBits();
    SourceRows rows(*source, window);
    if (bits == nullptr || !rows.Valid()) return;
    SmoothStretchRows filter(rows, window, srcRect, dest.width, dest.height);
    for (int32_t i = 0; i < dest.height; ++i) {
        const uint32_t* values = filter.Values(i);
        uint32_t* out = bits + static_cast<size_t>(dest.y + i) * mWidth + dest.x;
        for (int32_t j = 0; j < dest.width; ++j) {
            auto value = [&](int k) { return values[j] >> (8 * k) & 0xFF; };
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
