/*
 * Gives out surface pixels through locks and flips, and puts the front buffer on the window. A
 * lock first settles any mirror between a front and its frame, then marks the surface busy, so Blt
 * and Flip refuse it until Unlock. Changed contents get a fresh stamp from one shared counter.
 * Unlock and Flip pass a front buffer to FrontChanged with the device mutex held; that either
 * shows it at once or asks the window for a present, and Show widens other layouts to 32 bits.
 */
#include <algorithm>
#include <cstring>

#include "devices/display/DirectDraw.h"
#include "devices/display/DisplayDevice.h"

namespace platform {

uint64_t NextContentStamp() {
    // Starting at 1 means no content is ever stamped 0. Relaxed order is enough here, since the
    // counter itself has only to give distinct values.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

HResult DisplayPalette::GetEntries(uint32_t first, uint32_t count, uint32_t* entries) const {
    // Testing first before the subtraction keeps 256 - first from wrapping below zero. With first
    // at 250 a count of 6 passes and 7 is refused; first at 256 passes only with a count of 0.
    if (entries == nullptr || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
    std::copy_n(mEntries + first, count, entries);
    return DD_OK;
}

HResult DisplayPalette::SetEntries(uint32_t first, uint32_t count, const uint32_t* entries) {
    if (entries == nullptr || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
    // Unless alpha is kept, the top byte is cleared: 0xFF102030 is stored as 0x102030.
    for (uint32_t i = 0; i < count; ++i) mEntries[first + i] = mKeepAlpha ? entries[i] : entries[i] & 0xFFFFFF;
    mStamp.store(NextContentStamp(), std::memory_order_release);
    return DD_OK;
}

HResult DisplayClipper::SetHWnd(uint32_t, DisplayPresenter* window) {
    if (window == nullptr) return DDERR_NOHWND;
    mWindow = window;
    return DD_OK;
}

DisplaySurface::~DisplaySurface() {
    if (!mDevice) return;
    if (mVideoBytes > 0) mDevice->videoUsed -= mVideoBytes;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    // A front that goes away must clear its source's back pointer, or the source would later write
    // into a destroyed surface.
    if (mMirrorOf != nullptr) mMirrorOf->mMirroredBy = nullptr;
    // A front still mirroring this surface copies the pixels now, while they exist.
    ReleaseMirror(false);
}

// The caller holds the device mutex. A read-only lock leaves the mirror in place because the frame
// will not change. A writing lock ends it first, and with DDLOCK_DISCARDCONTENTS it swaps buffers
// instead of copying, so the contents seen through the lock are then stale.
HResult DisplaySurface::LockLocked(uint32_t flags) {
    if (mLocked.load()) return DDERR_SURFACEBUSY;
    TakeMirroredPixels();
    if (!(flags & DDLOCK_READONLY)) ReleaseMirror((flags & DDLOCK_DISCARDCONTENTS) != 0);
    mReadOnlyLock = (flags & DDLOCK_READONLY) != 0;
    mLocked.store(true, std::memory_order_release);  // the mutex orders it; no full barrier
    return DD_OK;
}

HResult DisplaySurface::Lock(const DDRect* rect, DDSurfaceDesc* desc, uint32_t flags) {
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    if (rect != nullptr) return DDERR_UNSUPPORTED;  // only whole surfaces are locked
    if (const HResult fault = TakeInjectedFailure(DisplayCall::Lock); Failed(fault)) return fault;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    if (const HResult locked = LockLocked(flags); Failed(locked)) return locked;
    GetSurfaceDesc(desc);
    desc->flags |= DDSD_LPSURFACE;
    // The address is read after LockLocked, which may have swapped the buffer. It stays good after
    // the mutex is let go because mLocked makes Blt and Flip return DDERR_SURFACEBUSY.
    desc->surface = mPixels.data();
    return DD_OK;
}

HResult DisplaySurface::LockPixels(uint32_t flags, uint8_t*& pixels) {
    if (const HResult fault = TakeInjectedFailure(DisplayCall::Lock); Failed(fault)) return fault;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    if (const HResult locked = LockLocked(flags); Failed(locked)) return locked;
    pixels = mPixels.data();
    return DD_OK;
}

HResult DisplaySurface::Unlock(const DDRect*) {
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    if (!mLocked.load()) return DDERR_NOTLOCKED;
    // A read-only lock keeps the old stamp, so the contents still count as unchanged. A writer's
    // new stamp is stored before the surface stops being busy.
    if (!mReadOnlyLock) mStamp.store(NextContentStamp(), std::memory_order_release);
    mLocked.store(false, std::memory_order_release);
    // A front buffer changed through a lock is shown like one changed by a blit.
    if (IsFrontBuffer()) mDevice->FrontChanged(mPixels.data(), mWidth, mHeight, mPitch, mFormat);
    return DD_OK;
}

// Takes no lock of its own, because Lock calls it with the device mutex already held and
// std::mutex cannot be taken twice by one thread.
HResult DisplaySurface::GetSurfaceDesc(DDSurfaceDesc* desc) const {
    if (desc == nullptr) return DDERR_INVALIDPARAMS;
    *desc = DDSurfaceDesc();
    desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->width = static_cast<uint32_t>(mWidth);
    desc->height = static_cast<uint32_t>(mHeight);
    desc->pitch = mPitch;
    desc->pixelFormat = mFormat;
    desc->caps = mCaps;
    desc->caps2 = mCaps2;
    if (mBackBuffer) {
        desc->flags |= DDSD_BACKBUFFERCOUNT;
        desc->backBufferCount = 1;
    }
    if (mHasSrcKey) {
        desc->flags |= DDSD_CKSRCBLT;
        desc->srcColorKey = mSrcKey;
    }
    return DD_OK;
}

HResult DisplaySurface::SetColorKey(uint32_t flags, const DDColorKey* key) {
    if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    // A null key removes the key. The old value stays in mSrcKey, but mHasSrcKey stops it from
    // being used or reported.
    mHasSrcKey = key != nullptr;
    if (key != nullptr) mSrcKey = *key;
    return DD_OK;
}

HResult DisplaySurface::GetColorKey(uint32_t flags, DDColorKey* key) const {
    if (flags != DDCKEY_SRCBLT || key == nullptr) return DDERR_INVALIDPARAMS;
    if (!mHasSrcKey) return DDERR_NOCOLORKEY;
    *key = mSrcKey;
    return DD_OK;
}

HResult DisplaySurface::GetAttachedSurface(uint32_t caps, DisplaySurfacePtr* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    // Cleared before the other checks, so a failed call leaves no old pointer behind.
    out->reset();
    if (const HResult fault = TakeInjectedFailure(DisplayCall::GetAttachedSurface); Failed(fault))
        return fault;
    if (caps != DDSCAPS_BACKBUFFER || !mBackBuffer) return DDERR_NOTFOUND;
    *out = mBackBuffer;
    return DD_OK;
}

HResult DisplaySurface::SetClipper(std::shared_ptr<DisplayClipper> clipper) {
    mClipper = std::move(clipper);
    return DD_OK;
}

HResult DisplaySurface::SetPalette(std::shared_ptr<DisplayPalette> palette) {
    if (!(mFormat.flags & DDPF_PALETTEINDEXED8)) return DDERR_NOTPALETTIZED;
    mPalette = std::move(palette);
    return DD_OK;
}

HResult DisplaySurface::Flip(DisplaySurface* target, uint32_t) {
    if (const HResult fault = TakeInjectedFailure(DisplayCall::Flip); Failed(fault)) return fault;
    // The target may be null or the attached back buffer itself; any other surface is refused.
    if (!mBackBuffer || (target != nullptr && target != mBackBuffer.get())) return DDERR_NOTFLIPPABLE;
    std::lock_guard<std::mutex> guard(mDevice->mutex);
    if (mLocked.load() || mBackBuffer->mLocked.load()) return DDERR_SURFACEBUSY;
    for (DisplaySurface* s : {this, mBackBuffer.get()}) {
        s->TakeMirroredPixels();
        s->ReleaseMirror(false);
    }
    // Only the buffers trade places, with no pixel copied; both surface objects keep their
    // identity and attachments. Each then holds different contents, so both get new stamps.
    mPixels.swap(mBackBuffer->mPixels);
    mStamp.store(NextContentStamp(), std::memory_order_release);
    mBackBuffer->mStamp.store(NextContentStamp(), std::memory_order_release);
    mDevice->FrontChanged(mPixels.data(), mWidth, mHeight, mPitch, mFormat);
    return DD_OK;
}

// Called with the device mutex held by Unlock, Flip and Blt. On the present thread the picture is
// shown immediately and nothing stays pending; on another thread the change is only marked dirty
// and the window is asked to present later.
void DisplayDevice::FrontChanged(const uint8_t* pixels, int width, int height, int pitch,
                                 const DDPixelFormat& format) {
    if (std::this_thread::get_id() == presentThread) {
        dirty = false;
        Show(pixels, width, height, pitch, format);
    } else {
        dirty = true;
        if (window != nullptr) window->RequestPresent();
    }
}

void DisplayDevice::Show(const uint8_t* pixels, int width, int height, int pitch,
                         const DDPixelFormat& format) {
    if (window == nullptr) return;
    // This layout is already what Present takes, so the surface's own memory and pitch are passed
    // without a copy.
    if (format.rgbBitCount == 32 && format.redMask == 0xFF0000 && format.greenMask == 0xFF00 &&
        format.blueMask == 0xFF) {
        window->Present(reinterpret_cast<const uint32_t*>(pixels), width, height, pitch);
        return;
    }
    // Other formats are widened to 8 bits a channel, the top bits repeated into the low ones.
    scratch.resize(static_cast<size_t>(width) * height);
    if (format.rgbBitCount == 16) {
        // Every 16-bit value once, then one look-up a pixel.
        if (!(wideFormat == format) || wide.size() != 0x10000) {
            wide.resize(0x10000);
            DDPixelFormat f = format;
            for (uint32_t v = 0; v < 0x10000; ++v) {
                uint32_t rgb = 0;
                const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
                for (int c = 0; c < 3; ++c) {
                    const int sh = MaskShift(masks[c]), b = std::max(MaskBits(masks[c]), 1);
                    uint32_t x = (v & masks[c]) >> sh;
                    // For 5 bits, 16 becomes (16 << 3) | (16 >> 2) = 132 and 31 becomes 255, so
                    // full intensity stays full. For 6 bits the second shift is 4, and channels of
                    // 8 bits or more keep their top 8.
                    x = b >= 8 ? x >> (b - 8) : (x << (8 - b)) | (x >> std::max(2 * b - 8, 0));
                    rgb |= (x & 0xFF) << (16 - 8 * c);
                }
                wide[v] = rgb;
            }
            wideFormat = format;
        }
        for (int y = 0; y < height; ++y) {
            // Rows are found by pitch, which may be larger than the width times the pixel size.
            const auto* row = reinterpret_cast<const uint16_t*>(pixels + static_cast<size_t>(y) * pitch);
            uint32_t* out = scratch.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) out[x] = wide[row[x]];
        }
        window->Present(scratch.data(), width, height, width * 4);
        return;
    }
    const uint32_t masks[3] = {format.redMask, format.greenMask, format.blueMask};
    int shifts[3], bits[3];
    for (int c = 0; c < 3; ++c) shifts[c] = MaskShift(masks[c]), bits[c] = std::max(MaskBits(masks[c]), 1);
    const int bytes = static_cast<int>(format.rgbBitCount / 8);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        uint32_t* out = scratch.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            // Copies just the pixel's own bytes, so a 3-byte pixel at the end of a row does not
            // read past it; the rest of p stays 0.
            std::memcpy(&p, row + x * bytes, static_cast<size_t>(bytes));
            uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                uint32_t v = (p & masks[c]) >> shifts[c];
                v = bits[c] >= 8 ? v >> (bits[c] - 8) : (v << (8 - bits[c])) | (v >> (2 * bits[c] - 8 > 0 ? 2 * bits[c] - 8 : 0));
                // Red lands at bit 16, green at 8 and blue at 0. With a red mask of 0xFF and a
                // blue mask of 0xFF0000, 0x332211 comes out as 0x112233.
                rgb |= (v & 0xFF) << (16 - 8 * c);
            }
            out[x] = rgb;
        }
    }
    window->Present(scratch.data(), width, height, width * 4);
}

}  // namespace platform
