// A window's front buffer that mirrors the surface last copied into it whole. Presenting a
// frame copied it into the front and the window copied it again; now the window reads the
// frame itself, and the front's own copy is made only when something reads the front or before
// the frame changes. A frame about to be overwritten whole hands its buffer to the front
// instead, so a game that redraws every frame makes no copy for the front at all. What a lock
// or blit of either surface sees is the same as with the copy made at once.
#include <cstring>

#include "devices/display/DirectDraw.h"
#include "devices/display/DisplayDevice.h"

namespace platform {

bool DisplaySurface::CanMirror(const DisplaySurface& source, const DDRect& dest, const DDRect& src,
                               uint32_t flags) const {
    // Windowed fronts only (a flip chain trades its own buffers), from a plain surface of the
    // same layout, whole to whole, without a colour key.
    const auto whole = [](const DDRect& r, const DisplaySurface& s) {
        return r.left == 0 && r.top == 0 && r.right == s.mWidth && r.bottom == s.mHeight;
    };
    return IsFrontBuffer() && !mBackBuffer && &source != this && !source.IsFrontBuffer() && !source.mBackBuffer &&
           source.mFront == nullptr && (flags & DDBLT_KEYSRC) == 0 && whole(dest, *this) && whole(src, source) &&
           source.mWidth == mWidth && source.mHeight == mHeight && source.mPitch == mPitch &&
           source.mPixels.size() == mPixels.size();
}

void DisplaySurface::Mirror(DisplaySurface& source) {
    // The front's own pixels are all replaced: whatever it mirrored before is let go uncopied.
    if (mMirrorOf != nullptr) mMirrorOf->mMirroredBy = nullptr;
    // A source already mirrored by another front gives that front its copy first.
    if (source.mMirroredBy != nullptr && source.mMirroredBy != this) source.ReleaseMirror(false);
    mMirrorOf = &source;
    source.mMirroredBy = this;
}

void DisplaySurface::TakeMirroredPixels() {
    if (mMirrorOf == nullptr) return;
    std::memcpy(mPixels.data(), mMirrorOf->mPixels.data(), mPixels.size());
    mMirrorOf->mMirroredBy = nullptr;
    mMirrorOf = nullptr;
}

void DisplaySurface::ReleaseMirror(bool discard) {
    DisplaySurface* front = mMirroredBy;
    if (front == nullptr) return;
    if (discard) {
        // The front takes the frame as it is; this surface gets the front's stale buffer, which
        // the caller overwrites.
        mPixels.swap(front->mPixels);
        front->mMirrorOf = nullptr;
        mMirroredBy = nullptr;
        return;
    }
    front->TakeMirroredPixels();
}

const uint8_t* DisplaySurface::ShownPixels() const {
    return mMirrorOf != nullptr ? mMirrorOf->mPixels.data() : mPixels.data();
}

}  // namespace platform
