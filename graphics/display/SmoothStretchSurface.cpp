#include "graphics/display/SmoothStretchSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/SmoothStretchRows.h"
#include "graphics/memory/SourceRows.h"
#include "graphics/display/SurfaceKernelRows.h"
#include "graphics/display/SurfaceKernels.h"

bool SmoothStretchOntoSurface(DDImage& target, MemoryImage& source, const IntRect& dest, const RealRect& srcReal,
                              const RgbaColor& color) {
    const surface_rows::Kernels* kernels = surface_rows::Active();
    if (kernels == nullptr || target.mDDInterface == nullptr) return false;
    if (target.mNoLock || dest.width <= 0 || dest.height <= 0) return true;
    if (!target.LockSurface()) return true;
    const SurfacePixels s(target.mLockedSurfaceDesc, *target.mDDInterface);
    if (!s.bytes) {
        target.UnlockSurface();
        return false;
    }
    const int32_t left = static_cast<int32_t>(std::floor(srcReal.x));
    const int32_t top = static_cast<int32_t>(std::floor(srcReal.y));
    const IntRect window =
        IntRect(left, top, static_cast<int32_t>(std::ceil(srcReal.x - left + srcReal.width)),
                static_cast<int32_t>(std::ceil(srcReal.y - top + srcReal.height)))
            .Intersection(IntRect(0, 0, source.mWidth, source.mHeight));
    SourceRows rows(source, window.width > 0 && window.height > 0 ? window : IntRect(0, 0, 0, 0));
    if (window.width <= 0 || window.height <= 0 || !rows.Valid()) {
        target.UnlockSurface();
        return true;
    }
    const bool white = color.IsWhite();
    surface_rows::Tint tint;
    tint.a = static_cast<uint16_t>(ClampChannel(color.alpha));
    for (int c = 0; c < 3; ++c)
        tint.t[s.ByteOf(c)] = static_cast<uint16_t>(tint.a * SurfacePixels::Channel(color, c) / 255);
    SmoothStretchRows filter(rows, window, srcReal, dest.width, dest.height);
    thread_local std::vector<uint32_t> words;
    words.resize(static_cast<size_t>(dest.width));
    // On a surface of 8-bit channels the display word of a cell is its channels, each weighted
    // twice by alpha (onto the clear picture, then premultiplied), at the channels' places.
    const DDInterface& d = *target.mDDInterface;
    const int32_t shift[3] = {d.mBlueShift, d.mGreenShift, d.mRedShift};
    for (int32_t i = 0; i < dest.height; ++i) {
        const SmoothStretchRows::Cell* cells = filter.Row(i);
        for (int32_t j = 0; j < dest.width; ++j) {
            const SmoothStretchRows::Cell& cell = cells[j];
            const uint32_t a = std::min(static_cast<uint32_t>(cell.c[3]) >> 16, 255u);
            uint32_t word = a << 24;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = std::min(static_cast<uint32_t>(cell.c[k]) >> 16, 255u);
                word |= ((a * v >> 8) * (a + 1) >> 8) << shift[k];
            }
            words[static_cast<size_t>(j)] = word;
        }
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(dest.y + i) * s.pitch) + dest.x;
        const surface_rows::Rows row = surface_rows::Rows::One(out, words.data(), nullptr, static_cast<size_t>(dest.width));
        if (white)
            kernels->over(row);
        else
            kernels->tinted(row, tint);
    }
    target.UnlockSurface();
    return true;
}
