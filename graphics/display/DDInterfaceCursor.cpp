/*
 * Draws, moves and removes the software cursor by saving the pixels beneath it and putting them
 * back. mOldCursorArea holds the clean background at the drawn position, while mNewCursorArea is
 * scratch space where background and cursor are combined before one copy to the target.
 * mHasOldCursorArea tells whether that background is valid, and mCursorOldX and mCursorOldY say
 * where it belongs, so the three must change together. SetCursorPos enters under mCritSect and
 * picks MoveCursor or DrawCursor; the drawing functions take no lock themselves.
 */
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"

using namespace platform;

namespace {

// Turns a size into exclusive right and bottom edges: (10, 20, 64, 64) becomes 10, 20, 74, 84.
DDRect ToDDRect(const IntRect& r) { return DDRect{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Copies source[srcRect] to target at (x, y), the same size.
bool CopyArea(const DisplaySurfacePtr& target, int32_t x, int32_t y, DisplaySurface* source,
              const IntRect& srcRect) {
    // A missing surface counts as a failed copy, so callers handle both the same way.
    if (!target || source == nullptr) return false;
    const DDRect dest{x, y, x + srcRect.width, y + srcRect.height};
    const DDRect src = ToDDRect(srcRect);
    return Succeeded(target->Blt(&dest, source, &src, DDBLT_WAIT, nullptr));
}

}  // namespace

// Returns true only when the pointer changes. Nothing is redrawn here, and the image is not owned,
// so it must outlive its use as the cursor.
bool DDInterface::SetCursorImage(MemoryImage* image) {
    CritSectGuard guard(mCritSect);
    if (image == mCursorImage) return false;
    mCursorImage = image;
    return true;
}

void DDInterface::DrawCursorImage(DDImage* area, int32_t x, int32_t y) {
    if (area == nullptr || mCursorImage == nullptr) return;
    Graphics g(area);
    // An image with two or more rows is an animation, and the whole part of mCursorFrame picks the
    // cell.
    if (mCursorImage->mNumRows >= 2)
        g.DrawImageCellByIndex(mCursorImage, x, y, static_cast<int32_t>(mCursorFrame));
    else
        g.DrawImage(mCursorImage, x, y);
}

void DDInterface::DrawCursor(const DisplaySurfacePtr& target, bool) {
    // Both cursor areas must exist: a display whose second area failed draws no cursor.
    if (mCursorImage == nullptr || !mPrimarySurface || !mOldCursorArea || !mNewCursorArea ||
        !mOldCursorAreaImage || !mNewCursorAreaImage || !target) {
        mHasOldCursorArea = false;
        return;
    }
    const int32_t rows = mCursorImage->mNumRows;
    if (rows >= 2) {
        // Each call advances the animation by 0.3 of a cell. With 4 rows, starting from 0, the
        // fourteenth call reaches about 4.2 and wraps to 0, which keeps the cell index below rows.
        mCursorFrame += 0.3f;
        if (static_cast<int32_t>(mCursorFrame) >= rows) mCursorFrame = 0;
    }
    const int32_t imageWidth = mCursorImage->GetWidth();
    const int32_t imageHeight = rows >= 2 ? mCursorImage->GetCellHeight() : mCursorImage->GetHeight();
    // Centres the image in the cursor area: a 32-pixel image in a 64-pixel area starts at 16. A
    // larger image gives a negative offset.
    const int32_t cx = (mCursorWidth - imageWidth) / 2, cy = (mCursorHeight - imageHeight) / 2;

    const int32_t drawnX = mCursorOldX.load(), drawnY = mCursorOldY.load();
    // The position is the middle of the area, so a cursor at (100, 100) covers 68 up to 132 on
    // both axes.
    const IntRect whole(drawnX - mCursorWidth / 2, drawnY - mCursorHeight / 2, mCursorWidth, mCursorHeight);
    IntRect visible = whole.Intersection(mPresentationRect);
    // The visible part in the area's own coordinates. At x = 10 the area starts at -22; if the
    // clip starts at 0, the part kept begins at 22 and is 42 wide.
    IntRect inArea(visible.x - whole.x, visible.y - whole.y, visible.width, visible.height);
    bool saved = visible.width > 0 && visible.height > 0 &&
                 CopyArea(mOldCursorArea, inArea.x, inArea.y, target.get(), visible);
    if (!saved) {
        const IntRect onScreen =
            visible.Intersection(IntRect(0, 0, mPrimarySurface->Width(), mPrimarySurface->Height()));
        // The second try clips to the primary's size and shifts the area offset by the same
        // amount, so saved pixels keep their place relative to the cursor.
        inArea = IntRect(inArea.x + onScreen.x - visible.x, inArea.y + onScreen.y - visible.y,
                         onScreen.width, onScreen.height);
        visible = onScreen;
        saved = visible.width > 0 && visible.height > 0 &&
                CopyArea(mOldCursorArea, inArea.x, inArea.y, target.get(), visible);
    }
    mHasOldCursorArea = saved;
    if (!saved) return;  // no background to restore: the cursor is not drawn

    // Software drawing can paint straight into the draw surface through mScreenImage; the
    // background is already saved for the later restore.
    if (target == mDrawSurface && !mIs3D && mScreenImage) {
        Graphics g(mScreenImage.get());
        if (rows >= 2)
            g.DrawImageCellByIndex(mCursorImage, whole.x + cx, whole.y + cy, static_cast<int32_t>(mCursorFrame));
        else
            g.DrawImage(mCursorImage, whole.x + cx, whole.y + cy);
        return;
    }
    // Combines background and cursor off screen so the target receives finished pixels in one
    // copy.
    CopyArea(mNewCursorArea, inArea.x, inArea.y, mOldCursorArea.get(), inArea);
    DrawCursorImage(mNewCursorAreaImage.get(), cx, cy);
    CopyArea(target, visible.x, visible.y, mNewCursorArea.get(), inArea);
}

void DDInterface::RestoreCursorArea(const DisplaySurfacePtr& target) {
    if (!mHasOldCursorArea || !mPrimarySurface || !mOldCursorArea || !target) return;
    const IntRect whole(mCursorOldX.load() - mCursorWidth / 2, mCursorOldY.load() - mCursorHeight / 2,
                        mCursorWidth, mCursorHeight);
    // Clips to the draw size, whereas saving clips to mPresentationRect first.
    const IntRect r = whole.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (r.width > 0 && r.height > 0)
        CopyArea(target, r.x, r.y, mOldCursorArea.get(),
                 IntRect(r.x - whole.x, r.y - whole.y, r.width, r.height));
    // Cleared even if the copy fails, so one saved background is restored at most once.
    mHasOldCursorArea = false;
}

void DDInterface::SetCursorPos(int32_t x, int32_t y) {
    // The request is stored before mInRedraw is tested, so a call that returns early still leaves
    // its position behind.
    mCursorX = x;
    mCursorY = y;
    if (mInRedraw) return;  // the present under way draws the cursor at the new position
    CritSectGuard guard(mCritSect);
    if (mHasOldCursorArea) {
        MoveCursor(mPrimarySurface, x, y);
    } else {
        // DrawCursor reads the drawn position, so it is set first.
        mCursorOldX = x;
        mCursorOldY = y;
        DrawCursor(mPrimarySurface, true);
    }
}

// Moves a drawn cursor without showing a gap. It relies on mOldCursorArea holding the background
// at the old position, which is why SetCursorPos calls it only when mHasOldCursorArea is set.
void DDInterface::MoveCursor(const DisplaySurfacePtr& target, int32_t x, int32_t y) {
    if (mCursorImage == nullptr || !mPrimarySurface || !mOldCursorArea || !mNewCursorArea ||
        !mOldCursorAreaImage || !mNewCursorAreaImage || !target) {
        mHasOldCursorArea = false;
        return;
    }
    const int32_t w = mCursorWidth, h = mCursorHeight;
    const int32_t oldX = mCursorOldX.load(), oldY = mCursorOldY.load();
    const IntRect oldWhole(oldX - w / 2, oldY - h / 2, w, h);
    const IntRect newWhole(x - w / 2, y - h / 2, w, h);
    const IntRect o = oldWhole.Intersection(mPresentationRect);
    const IntRect oArea(o.x - oldWhole.x, o.y - oldWhole.y, o.width, o.height);
    IntRect n = newWhole.Intersection(mPresentationRect);
    IntRect nArea(n.x - newWhole.x, n.y - newWhole.y, n.width, n.height);
    bool saved = n.width > 0 && n.height > 0 && CopyArea(mNewCursorArea, nArea.x, nArea.y, target.get(), n);
    if (!saved) {
        const IntRect onScreen =
            n.Intersection(IntRect(0, 0, mPrimarySurface->Width(), mPrimarySurface->Height()));
        nArea = IntRect(nArea.x + onScreen.x - n.x, nArea.y + onScreen.y - n.y, onScreen.width,
                        onScreen.height);
        n = onScreen;
        saved = n.width > 0 && n.height > 0 && CopyArea(mNewCursorArea, nArea.x, nArea.y, target.get(), n);
    }
    if (!saved) {
        // Nothing of the new place can be saved: take the old cursor away and show none.
        RestoreCursorArea(target);
        // Follows the restore, which still needs the old position to find its rectangle.
        mCursorOldX = x;
        mCursorOldY = y;
        return;
    }

    const int32_t imageWidth = mCursorImage->GetWidth();
    const int32_t imageHeight =
        mCursorImage->mNumRows >= 2 ? mCursorImage->GetCellHeight() : mCursorImage->GetHeight();
    const int32_t cx = (w - imageWidth) / 2, cy = (h - imageHeight) / 2;
    const int32_t mx = x - oldX, my = y - oldY;
    // The overlap in the old area's coordinates; subtracting mx and my converts it to the new
    // area's. Moving from (100, 100) to (110, 104) with a 64-pixel area gives (10, 4, 54, 60),
    // which is (0, 0) in the new area.
    const IntRect overlap = IntRect(mx, my, w, h).Intersection(IntRect(0, 0, w, h));
    if (overlap.width > 0 && overlap.height > 0) {
        // The new area saved the old cursor where the two overlap: put the true background
        // there, and draw the new cursor into the old area so that step 5 shows it at once.
        CopyArea(mNewCursorArea, overlap.x - mx, overlap.y - my, mOldCursorArea.get(), overlap);
        DrawCursorImage(mOldCursorAreaImage.get(), cx + mx, cy + my);
    }
    // Erases the old cursor; where the places overlap, this copy already contains the new one.
    if (o.width > 0 && o.height > 0) CopyArea(target, o.x, o.y, mOldCursorArea.get(), oArea);
    // Saves the clean background of the new place for the next move. It must follow the copy
    // above, which still needs the old contents, and precede drawing the cursor into the new area,
    // or the cursor would be saved as background.
    CopyArea(mOldCursorArea, 0, 0, mNewCursorArea.get(), IntRect(0, 0, w, h));
    DrawCursorImage(mNewCursorAreaImage.get(), cx, cy);
    CopyArea(target, n.x, n.y, mNewCursorArea.get(), nArea);
    mCursorOldX = x;
    mCursorOldY = y;
    mHasOldCursorArea = true;
}
