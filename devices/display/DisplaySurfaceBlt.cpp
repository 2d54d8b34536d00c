/*
 * Copies a rectangle from one surface to another, stretching, clipping and colour-keying on the
 * way. Blt checks and clips the rectangles, then takes the device mutex and settles existing
 * mirrors before any pixel changes. A whole, plain copy into a windowed front only links the two
 * surfaces; other copies go through BltLocked. Either way the destination gets a new stamp, and a
 * front buffer is passed on to be shown.
 */
#include <cstring>
#include <vector>

#include "devices/display/DirectDraw.h"
#include "devices/display/DisplayDevice.h"

namespace platform {
namespace {

// Pixels are copied as raw bytes with no conversion, so size, masks and palette use must agree.
// Other flags may differ.
bool SameLayout(const DDPixelFormat& a, const DDPixelFormat& b) {
    return a.rgbBitCount == b.rgbBitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && (a.flags & DDPF_PALETTEINDEXED8) == (b.flags & DDPF_PALETTEINDEXED8);
}

// Right and bottom are exclusive, so equal edges are empty, and reversed ones count as empty too.
bool Empty(const DDRect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Inside(const DDRect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

// Goes through memcpy because a pixel may sit at any address, and 3-byte pixels fit no integer
// type.
uint32_t ReadPixel(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(bytes));
    return v;
}

}  // namespace

HResult DisplaySurface::Blt(const DDRect* destRect, DisplaySurface* source, const DDRect* srcRect,
                            uint32_t flags, const DDBltFx*) {
    if (source == nullptr) return DDERR_INVALIDPARAMS;  // colour fills are not offered
    if (const HResult fault = TakeInjectedFailure(DisplayCall::Blt); Failed(fault)) return fault;
    DDRect d = destRect != nullptr ? *destRect : DDRect{0, 0, mWidth, mHeight};
    DDRect s = srcRect != nullptr ? *srcRect : DDRect{0, 0, source->mWidth, source->mHeight};
    if (Empty(d) || Empty(s) || !Inside(s, source->mWidth, source->mHeight)) return DDERR_INVALIDRECT;
    if (!Inside(d, mWidth, mHeight)) {
        if (!mClipper) return DDERR_INVALIDRECT;
        // Cut the destination to the surface and the source by the same share.
        const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
        const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
        const DDRect c{std::max(d.left, 0), std::max(d.top, 0), std::min(d.right, mWidth),
                       std::min(d.bottom, mHeight)};
        // A destination wholly outside the surface succeeds and draws nothing.
        if (Empty(c)) return DD_OK;
        // A source of 0..50 drawn to -10..90 loses 10 of its 100 destination columns, so the
        // source becomes 5..50. Products are 64-bit, and dw and dh cannot be 0 because empty
        // rectangles were refused above.
        s = DDRect{static_cast<int32_t>(s.left + (c.left - d.left) * sw / dw),
                   static_cast<int32_t>(s.top + (c.top - d.top) * sh / dh),
                   static_cast<int32_t>(s.left + (c.right - d.left) * sw / dw),
                   static_cast<int32_t>(s.top + (c.bottom - d.top) * sh / dh)};
        d = c;
        // Rounding down can leave no whole source pixel for a thin visible part; the call then
        // succeeds without drawing.
        if (Empty(s)) return DD_OK;
    }
    if (!SameLayout(mFormat, source->mFormat)) return DDERR_INVALIDPIXELFORMAT;
    if ((flags & DDBLT_KEYSRC) && !source->mHasSrcKey) return DDERR_NOCOLORKEY;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    if (mLocked.load() || source->mLocked.load()) return DDERR_SURFACEBUSY;
    source->TakeMirroredPixels();
    // A front mirroring this surface gets its copy before the pixels change. False asks for a
    // copy, not a swap, because this surface must keep whatever lies outside the destination
    // rectangle.
    ReleaseMirror(false);
    HResult result = DD_OK;
    if (CanMirror(*source, d, s, flags)) {
        Mirror(*source);
    } else {
        // A front that still mirrors another surface needs real pixels of its own first, since
        // this blit may cover only part of it.
        TakeMirroredPixels();
        result = BltLocked(d, *source, s, flags);
    }
    mStamp.store(NextContentStamp(), std::memory_order_release);
    if (Succeeded(result) && IsFrontBuffer())
        mDevice->FrontChanged(ShownPixels(), mWidth, mHeight, mPitch, mFormat);
    return result;
}

// The caller holds the mutex and has checked both rectangles, so no bounds are tested here.
// Stretching picks single source pixels without blending.
HResult DisplaySurface::BltLocked(DDRect d, DisplaySurface& source, DDRect s, uint32_t flags) {
    const int bytes = static_cast<int>(mFormat.rgbBitCount / 8);
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    // A blit within one surface reads a copy, so that overlapping rectangles come out whole.
    std::vector<uint8_t> copy;
    const uint8_t* srcBase = source.mPixels.data() + static_cast<size_t>(s.top) * source.mPitch +
                             static_cast<size_t>(s.left) * bytes;
    size_t srcPitch = static_cast<size_t>(source.mPitch);
    if (&source == this) {
        const size_t rowBytes = static_cast<size_t>(sw) * bytes;
        copy.resize(rowBytes * sh);
        for (int y = 0; y < sh; ++y) std::memcpy(copy.data() + y * rowBytes, srcBase + y * srcPitch, rowBytes);
        srcBase = copy.data();
        srcPitch = rowBytes;
    }
    const bool keyed = (flags & DDBLT_KEYSRC) != 0;
    // Bits outside the masks take no part in the key test: with 32-bit pixels, 0xFFFF00FF matches
    // a key of 0xFF00FF. The low and high bounds are cut by the same mask and compared with the
    // whole packed value, not channel by channel.
    const uint32_t keyMask = (mFormat.flags & DDPF_PALETTEINDEXED8)
                                 ? 0xFFu
                                 : (mFormat.redMask | mFormat.greenMask | mFormat.blueMask);
    const uint32_t low = source.mSrcKey.low & keyMask, high = source.mSrcKey.high & keyMask;
    for (int y = 0; y < dh; ++y) {
        // Stretching 2 rows to 4 reads rows 0, 0, 1, 1.
        const int sy = sh == dh ? y : static_cast<int>(static_cast<int64_t>(y) * sh / dh);
        const uint8_t* in = srcBase + static_cast<size_t>(sy) * srcPitch;
        uint8_t* out = mPixels.data() + static_cast<size_t>(d.top + y) * mPitch +
                       static_cast<size_t>(d.left) * bytes;
        // Rows of equal width need no per-pixel work, even when the height is stretched.
        if (!keyed && sw == dw) {
            std::memcpy(out, in, static_cast<size_t>(dw) * bytes);
            continue;
        }
        for (int x = 0; x < dw; ++x) {
            const int sx = sw == dw ? x : static_cast<int>(static_cast<int64_t>(x) * sw / dw);
            const uint8_t* p = in + static_cast<size_t>(sx) * bytes;
            if (keyed) {
                const uint32_t v = ReadPixel(p, bytes) & keyMask;
                // A keyed pixel is skipped, which leaves the destination showing through.
                if (v >= low && v <= high) continue;
            }
            std::memcpy(out + static_cast<size_t>(x) * bytes, p, static_cast<size_t>(bytes));
        }
    }
    return DD_OK;
}

}  // namespace platform
