/*
 * Brings the finished draw surface to the screen. Redraw takes the lock, flushes 3D work, works
 * out the source and destination rectangles, and then copies or flips depending on window mode and
 * settings. For a windowed copy synchronised with the display it goes through PresentWindowed,
 * which follows the scan line to avoid tearing. Init must have succeeded before, or Redraw does
 * nothing and returns false.
 */
#include "graphics/GraphicsHost.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "platform/Clock.h"

using namespace platform;

namespace {

// DirectDraw rectangles hold edges, with right and bottom exclusive: x 10, y 20, width 30, height
// 40 becomes 10, 20, 40, 60.
DDRect ToDDRect(const IntRect& r) { return DDRect{r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

// Copies the frame in two halves, each while the beam is drawing elsewhere. The return value is
// true on every path; success or failure of the copy is in result.
bool DDInterface::PresentWindowed(const DDRect& dest, const DDRect& src, HResult& result) {
    Clock& clock = GetSystemClock();
    if (mScanLineFailCount < 3) {
        const int32_t half = (mApp != nullptr ? mApp->GetDisplayConfig().height : mHeight) / 2;
        const int32_t splitLine = dest.top + half;
        const int32_t bottomLine = dest.top + mHeight;
        const int32_t screenHeight = mDesktopHeight;
        const uint32_t start = clock.GetTickCount();
        bool seenAbove = false;
        // The unsigned difference stays correct when the tick counter wraps. The 200 ms limit
        // keeps a frame from hanging when the beam is never seen where it is needed.
        while (clock.GetTickCount() - start < 200) {
            uint32_t line = 0;
            const HResult scan = mDD->GetScanLine(&line);
            const bool blank = scan == DDERR_VERTICALBLANKINPROGRESS;
            if (Failed(scan) && !blank) break;
            const int32_t at = static_cast<int32_t>(line);
            // The beam must first be caught above the split. Only then is the next reading below
            // it a fresh crossing, with the most time left to copy the top half.
            if (!blank && at < splitLine && at < screenHeight) {
                seenAbove = true;
                continue;
            }
            if (!seenAbove) continue;
            // The beam has left the top half: copy it, then the rest once the beam passed.
            mScanLineFailCount = 0;
            // A reading in the vertical blank has no line of its own, so the screen height stands
            // in for it. The wait below then ends at the first visible line, since the beam is
            // already past the window.
            const int32_t startLine = blank ? screenHeight : at;
            DDRect topDest{dest.left, dest.top, dest.right, splitLine};
            DDRect topSrc{src.left, src.top, src.right, src.top + half};
            result = mPrimarySurface->Blt(&topDest, mDrawSurface.get(), &topSrc, DDBLT_WAIT, nullptr);
            while (true) {
                uint32_t now = 0;
                if (Failed(mDD->GetScanLine(&now))) continue;
                const int32_t n = static_cast<int32_t>(now);
                // The bottom half is free once the beam has left the window at its lower edge or
                // has started again from the top.
                if (n < startLine || n >= bottomLine) break;
            }
            DDRect bottomDest{dest.left, splitLine, dest.right, dest.bottom};
            DDRect bottomSrc{src.left, src.top + half, src.right, src.bottom};
            const HResult second =
                mPrimarySurface->Blt(&bottomDest, mDrawSurface.get(), &bottomSrc, DDBLT_WAIT, nullptr);
            // An error from the first copy is kept, so a successful second copy can't hide it.
            if (Succeeded(result)) result = second;
            return true;
        }
        // Three misses in a row end the scan line attempts. Later calls then go directly to the
        // wait for the vertical blank and no longer spend up to 200 ms searching.
        ++mScanLineFailCount;
    }
    mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN);
    result = mPrimarySurface->Blt(&dest, mDrawSurface.get(), &src, DDBLT_WAIT, nullptr);
    return true;
}

bool DDInterface::Redraw(const IntRect* changed) {
    CritSectGuard guard(mCritSect);
    if (!mInitialized) return false;
    DDBltFx fx;
    mInRedraw = true;
    if (mIs3D) {
        // An error reported by the 3D interface switches 3D off for later frames. This frame is
        // given up, and mInRedraw is reset on the way out.
        if (!mD3DInterface->mErrorString.empty()) {
            mInRedraw = false;
            mIs3D = false;
            return false;
        }
        mD3DInterface->Flush();
    }
    DDRect dest, src;
    // A changed area is given in draw buffer coordinates, which match the display only without
    // widescreen. With an offset or stretched picture the whole buffer is presented instead.
    if (changed == nullptr || mIsWidescreen) {
        dest = ToDDRect(mPresentationRect);
        src = DDRect{0, 0, mWidth, mHeight};
    } else {
        dest = src = ToDDRect(*changed);
    }
    if (mIsWidescreen) fx.effects = DDBLTFX_ARITHSTRETCHY;
    // The primary is the window's client area, so the client origin adds nothing.

    DDSurfaceDesc wait;
    // Nothing is read here. Taking the lock with the wait flag holds the frame back until pending
    // drawing on the surface is done.
    if (Succeeded(mDrawSurface->Lock(nullptr, &wait, DDLOCK_WAIT | DDLOCK_READONLY)))
        mDrawSurface->Unlock(nullptr);

    const bool vsyncInPresent = mApp != nullptr && mApp->GetDisplayConfig().waitForVSync && !mApp->GetDisplayConfig().vsyncInWindow;
    HResult result = DD_OK;
    const char* text;
    if (mIsWindowed) {
        // The frame surface gets the cursor for the copy and loses it again afterwards, so that
        // frames never keep one; the screen keeps showing it.
        const DisplaySurfacePtr frame = mVideoOnlyDraw ? mSecondarySurface : mDrawSurface;
        mCursorOldX = mCursorX.load();
        mCursorOldY = mCursorY.load();
        DrawCursor(frame, !mVideoOnlyDraw ? false : true);
        // PresentWindowed reads from mDrawSurface, which is the same surface as frame only when
        // mVideoOnlyDraw is off.
        if (!mVideoOnlyDraw && vsyncInPresent) {
            PresentWindowed(dest, src, result);
        } else {
            if (vsyncInPresent) mDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN);
            result = mPrimarySurface->Blt(&dest, frame.get(), &src, DDBLT_WAIT, &fx);
        }
        if (mHasOldCursorArea) {
            RestoreCursorArea(frame);
            mHasOldCursorArea = true;
        }
        text = "Redraw Windowed";
    } else if (!(mApp != nullptr && mApp->IsPopupShown()) &&
               (mApp == nullptr || mApp->GetDisplayConfig().waitForVerticalBlank)) {
        if (!mVideoOnlyDraw) mSecondarySurface->Blt(&dest, mDrawSurface.get(), &src, DDBLT_WAIT, &fx);
        mCursorOldX = mCursorX.load();
        mCursorOldY = mCursorY.load();
        DrawCursor(mSecondarySurface, true);
        result = mPrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        text = "Redraw FullScreen Flip";
    } else {
        result = mPrimarySurface->Blt(&dest, mDrawSurface.get(), &src, DDBLT_WAIT, &fx);
        text = "Redraw FullScreen Blt";
    }
    mInRedraw = false;
    // CheckDXResult is true on failure, so the result is inverted: true means that the frame was
    // presented.
    return !CheckDXResult(text, result);
}
