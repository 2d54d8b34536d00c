/*
 * Draws a smoothly stretched part of an image onto a locked surface, one destination row at a
 * time. Each row is filtered from the source, turned into premultiplied display words in a scratch
 * buffer and blended by a row kernel. Every return after a successful lock unlocks the surface
 * first, and a new exit must do the same.
 */
#include "graphics/SmoothStretchSurface.h"

#include <cmath>
#include <vector>

#include "graphics/DDImage.h"
#include "graphics/PremultiplyToDisplay.h"
#include "graphics/SmoothStretchRows.h"
#include "graphics/SourceRows.h"
#include "graphics/SurfaceKernelRows.h"
#include "graphics/SurfaceKernels.h"

// The result tells whether the request was dealt with, not whether pixels changed. False means no
// kernels, no display or no usable pixel layout; true also covers an empty destination, a failed
// lock and an empty source window. The destination is not clipped here, so it must already lie
// inside the surface.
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
    // Rounds outwards to whole pixels, so partly covered edge pixels are included: x 2.5 with
    // width 3 gives left 2 and width ceil(0.5 + 3) = 4, columns 2 to 5.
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
    // The words are premultiplied, so each channel of the tint is scaled by its alpha too: alpha
    // 128 and channel 100 give 12800 / 255 = 50.
    for (int c = 0; c < 3; ++c)
        tint.t[s.ByteOf(c)] = static_cast<uint16_t>(tint.a * SurfacePixels::Channel(color, c) / 255);
    SmoothStretchRows filter(rows, window, srcReal, dest.width, dest.height);
    // Keeps its memory between calls, and each thread has its own buffer.
    thread_local std::vector<uint32_t> words;
    words.resize(static_cast<size_t>(dest.width));
    for (int32_t i = 0; i < dest.height; ++i) {
        const SmoothStretchRows::Cell* cells = filter.Row(i);
        for (int32_t j = 0; j < dest.width; ++j)
            words[static_cast<size_t>(j)] = PremultiplyToDisplay(SmoothWordOnClear(cells[j]), *target.mDDInterface);
        // The pitch counts bytes, so the row offset is added before the cast; dest.x counts pixels
        // and is added after it.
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
