/*
 * Turns image drawing requests into blits on the target image. A request is checked for a source
 * rectangle inside the image, moved by the translation, and then either clipped here or sent on
 * with the clip rectangle for the target to apply. Whole-image and grid-cell calls work out a
 * source rectangle and share the calls that draw a part. Transformed drawing picks the simplest
 * blit that gives the result, and nine-grid drawing is built from repeated part draws under
 * narrowed clips.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/context/Transform2D.h"
#include "graphics/memory/SourceRows.h"

namespace {

// A source rectangle the kernels may read: non-empty and wholly inside the image. Rectangles
// that start before the image or have no size draw nothing, like those that reach past it.
bool ValidSource(const Image* image, const IntRect& r) {
    return image != nullptr && RectInside(r, image->GetWidth(), image->GetHeight());
}

IntRect WholeImage(const Image* image) { return IntRect(0, 0, image->GetWidth(), image->GetHeight()); }

bool InGrid(const Image* image, int32_t column, int32_t row) {
    // Columns and rows count from 0 here, and an image whose counts are 0 has no valid cell.
    return image != nullptr && column >= 0 && row >= 0 && column < image->mNumCols &&
           row < image->mNumRows;
}

}  // namespace

void Graphics::DrawImage(Image* image, int32_t x, int32_t y) {
    if (image == nullptr) return;
    if (mScaleX != 1 || mScaleY != 1) {
        // The scaling lives in DrawImagePart, so a scaled context takes that route with the whole
        // image as the source.
        DrawImagePart(image, x, y, WholeImage(image));
        return;
    }
    const int32_t tx = TransX(x), ty = TransY(y);
    const IntRect c = IntRect(tx, ty, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    if (c.width <= 0 || c.height <= 0) return;
    // The source start moves by as much as the clip cut off: a 64-pixel-wide image at tx -10 with
    // the clip starting at 0 is drawn at 0 from source column 10, 54 columns wide.
    mDestImage->Blit(image, c.x, c.y, IntRect(c.x - tx, c.y - ty, c.width, c.height), ImageTint(),
                     mDrawMode);
}

void Graphics::DrawImagePart(Image* image, int32_t x, int32_t y, const IntRect& src) {
    if (!ValidSource(image, src)) return;
    if (mScaleX != 1 || mScaleY != 1) {
        // Sizes round up, so 10 pixels at scale 1.25 become 13 and a small scale above zero still
        // leaves at least one pixel.
        const int32_t w = static_cast<int32_t>(std::ceil(src.width * mScaleX));
        const int32_t h = static_cast<int32_t>(std::ceil(mScaleY * src.height));
        // Scales the distance from the scale origin, which itself stays put: translated x 30,
        // origin 10 and scale 1.5 give floor(20 * 1.5) + 10 = 40.
        const int32_t dx =
            static_cast<int32_t>(std::floor((TransX(x) - mScaleOrigX) * mScaleX) + mScaleOrigX);
        const int32_t dy =
            static_cast<int32_t>(std::floor((TransY(y) - mScaleOrigY) * mScaleY) + mScaleOrigY);
        // The destination goes out unclipped with the clip beside it, because cutting it here
        // would change the stretch ratio.
        mDestImage->BlitStretched(image, IntRect(dx, dy, w, h), src, mClipRect, ImageTint(),
                                  mDrawMode, mFastStretch);
        return;
    }
    const int32_t tx = TransX(x), ty = TransY(y);
    const IntRect c = IntRect(tx, ty, src.width, src.height).Intersection(mClipRect);
    if (c.width <= 0 || c.height <= 0) return;
    // The offset the clip cut off is added to the part's own corner, so the pixels that stay
    // visible keep their place.
    mDestImage->Blit(image, c.x, c.y,
                     IntRect(src.x + c.x - tx, src.y + c.y - ty, c.width, c.height), ImageTint(),
                     mDrawMode);
}

void Graphics::DrawImageParts(Image* image, const BlitPart* parts, int32_t count) {
    if (mScaleX != 1 || mScaleY != 1) {
        // Scaled parts need stretched blits, so each is drawn by itself and the order of the parts
        // is kept.
        for (int32_t i = 0; i < count; ++i) DrawImagePart(image, parts[i].x, parts[i].y, parts[i].src);
        return;
    }
    // The parts clipped as DrawImagePart clips them (the intersection written out: a run of
    // glyphs clips hundreds of parts).
    thread_local std::vector<BlitPart> clipped;
    // The vector lasts as long as the thread and keeps its capacity, so later runs seldom
    // allocate. Its contents hold only until the next call on the same thread.
    clipped.clear();
    // Edges are added in 64 bits because a position plus a width can pass the 32-bit limit. The
    // clipped results fit 32 bits again, since they lie between the original edges and are no
    // larger than the source.
    const int64_t clipRight = int64_t{mClipRect.x} + mClipRect.width, clipBottom = int64_t{mClipRect.y} + mClipRect.height;
    for (int32_t i = 0; i < count; ++i) {
        const IntRect& src = parts[i].src;
        // A bad rectangle drops just its own part. With a null image every part is dropped, so the
        // list stays empty and the target is not called.
        if (!ValidSource(image, src)) continue;
        const int32_t tx = TransX(parts[i].x), ty = TransY(parts[i].y);
        const int64_t left = std::max<int64_t>(tx, mClipRect.x), top = std::max<int64_t>(ty, mClipRect.y);
        const int64_t right = std::min<int64_t>(int64_t{tx} + src.width, clipRight);
        const int64_t bottom = std::min<int64_t>(int64_t{ty} + src.height, clipBottom);
        // Parts wholly outside the clip, or touching it only along an edge, are left out.
        if (right <= left || bottom <= top) continue;
        const IntRect c(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                        static_cast<int32_t>(bottom - top));
        clipped.push_back({c.x, c.y, IntRect(src.x + c.x - tx, src.y + c.y - ty, c.width, c.height)});
    }
    if (!clipped.empty())
        mDestImage->BlitParts(image, clipped.data(), static_cast<int32_t>(clipped.size()), ImageTint(), mDrawMode);
}

void Graphics::DrawImageMirrored(Image* image, int32_t x, int32_t y, bool mirror) {
    if (image != nullptr) DrawImagePartMirrored(image, x, y, WholeImage(image), mirror);
}

void Graphics::DrawImagePartMirrored(Image* image, int32_t x, int32_t y, const IntRect& src,
                                     bool mirror) {
    if (!mirror) {
        // Only this unmirrored route passes through DrawImagePart and so picks up the context's
        // scale.
        DrawImagePart(image, x, y, src);
        return;
    }
    if (!ValidSource(image, src)) return;
    const int32_t tx = TransX(x), ty = TransY(y);
    const IntRect c = IntRect(tx, ty, src.width, src.height).Intersection(mClipRect);
    if (c.width <= 0 || c.height <= 0) return;
    // Mirroring swaps the sides, so what the clip cuts on the left comes off the right of the
    // source. For a 64-wide source at x 0 drawn at tx -10 with the clip from 0, the part starts at
    // 0 + 64 - 10 - 0 - 54 = 0 and the last 10 columns are dropped. Rows are not flipped and clip
    // as usual.
    const IntRect part(src.x + src.width + tx - c.x - c.width, src.y + c.y - ty, c.width, c.height);
    mDestImage->BlitMirrored(image, c.x, c.y, part, ImageTint(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t width,
                                  int32_t height) {
    // The second test turns away an image of zero width or height, which would leave nothing to
    // stretch.
    if (image == nullptr || !ValidSource(image, WholeImage(image))) return;
    mDestImage->BlitStretched(image, IntRect(TransX(x), TransY(y), width, height),
                              WholeImage(image), mClipRect, ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImagePartStretched(Image* image, const IntRect& dest, const IntRect& src) {
    if (!ValidSource(image, src)) return;
    mDestImage->BlitStretched(image, IntRect(TransX(dest.x), TransY(dest.y), dest.width, dest.height),
                              src, mClipRect, ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageStretchedMirrored(Image* image, const IntRect& dest, const IntRect& src,
                                          bool mirror) {
    if (!mirror) {
        // Without mirroring the plain stretch does the whole job, including the source check.
        DrawImagePartStretched(image, dest, src);
        return;
    }
    if (!ValidSource(image, src)) return;
    mDestImage->BlitStretchedMirrored(
        image, IntRect(TransX(dest.x), TransY(dest.y), dest.width, dest.height), src, mClipRect,
        ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageAtFloat(Image* image, float x, float y) {
    if (image != nullptr) DrawImagePartAtFloat(image, x, y, WholeImage(image));
}

void Graphics::DrawImagePartAtFloat(Image* image, float x, float y, const IntRect& src) {
    if (!ValidSource(image, src)) return;
    // The position keeps its fraction, so no whole-pixel clipping is done here; the target gets
    // the clip rectangle with it.
    mDestImage->BlitAtFloat(image, x + mTransX, y + mTransY, src, mClipRect, ImageTint(),
                            mDrawMode);
}

void Graphics::DrawImageRotated(Image* image, int32_t x, int32_t y, int32_t centerX,
                                int32_t centerY, double angle, const IntRect* srcRect) {
    DrawImageRotatedAtFloat(image, static_cast<float>(x), static_cast<float>(y),
                            static_cast<float>(centerX), static_cast<float>(centerY), angle,
                            srcRect);
}

void Graphics::DrawImageRotatedAtFloat(Image* image, float x, float y, float centerX,
                                       float centerY, double angle, const IntRect* srcRect) {
    if (image == nullptr) return;
    // A null rectangle stands for the whole image, and either choice goes through the same check.
    const IntRect src = srcRect != nullptr ? *srcRect : WholeImage(image);
    if (!ValidSource(image, src)) return;
    // Only the position is translated. The centre is an offset inside the drawn piece, so it moves
    // along with it.
    mDestImage->BlitRotated(image, x + mTransX, y + mTransY, src, mClipRect, ImageTint(),
                            mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y) {
    if (image != nullptr) DrawImagePartMatrix(image, matrix, WholeImage(image), x, y);
}

void Graphics::DrawImagePartMatrix(Image* image, const Matrix3& matrix, const IntRect& src,
                                   float x, float y) {
    if (!ValidSource(image, src)) return;
    mDestImage->BlitMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, ImageTint(),
                           mDrawMode, src, mBilinear);
}

void Graphics::DrawImageTransformed(Image* image, Transform2D& transform, float x, float y) {
    if (image != nullptr) DrawImageTransformedCore(image, WholeImage(image), transform, x, y, false);
}

void Graphics::DrawImageTransformedAtFloat(Image* image, Transform2D& transform, float x,
                                           float y) {
    if (image != nullptr) DrawImageTransformedCore(image, WholeImage(image), transform, x, y, true);
}

void Graphics::DrawImagePartTransformed(Image* image, Transform2D& transform, const IntRect& src,
                                        float x, float y) {
    DrawImageTransformedCore(image, src, transform, x, y, false);
}

void Graphics::DrawImagePartTransformedAtFloat(Image* image, Transform2D& transform,
                                               const IntRect& src, float x, float y) {
    DrawImageTransformedCore(image, src, transform, x, y, true);
}

// x and y say where the middle of the piece goes, whereas most blits want its top-left corner, so
// half the source size is taken off. The tests run from general to simple: matrix, rotation, plain
// move, plain mirror, stretch. Their order matters, as each later branch relies on the earlier
// ones having been ruled out.
void Graphics::DrawImageTransformedCore(Image* image, const IntRect& src, Transform2D& t, float x,
                                        float y, bool fractional) {
    if (!ValidSource(image, src)) return;
    // Dividing by 2.0f keeps the half pixel of odd sizes: a width of 5 gives 2.5.
    const float hw = src.width / 2.0f;
    const float hh = src.height / 2.0f;
    // On a 3D target, fractional drawing takes the matrix route even for a simple move. x and y
    // are passed as they are, without the half size taken off.
    if (t.mComplex || (mTargetUses3D && fractional)) {
        DrawImagePartMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    if (t.mRotated) {
        // cx and cy are the pivot measured from the piece's top-left corner. For width 40 and
        // mTransX1 5, cx is 15; at x 100 with mTransX2 0, px is 100 - 15 + 0.5 = 85.5, which the
        // whole-pixel call cuts to 85.
        const float cx = hw - t.mTransX1, cy = hh - t.mTransY1;
        const float px = x + t.mTransX2 - cx + 0.5f, py = y + t.mTransY2 - cy + 0.5f;
        if (fractional)
            DrawImageRotatedAtFloat(image, px, py, cx, cy, t.mRot, &src);
        else
            DrawImageRotated(image, static_cast<int32_t>(px), static_cast<int32_t>(py),
                             static_cast<int32_t>(cx), static_cast<int32_t>(cy), t.mRot, &src);
        return;
    }
    // With no rotation in between, the two translations simply add up. The 0.5 makes the later
    // cast round to the nearest pixel for positions from 0 up.
    const float px = x + t.mTransX1 + t.mTransX2 - hw + 0.5f;
    const float py = y + t.mTransY1 + t.mTransY2 - hh + 0.5f;
    if (!t.mScaled) {
        if (fractional)
            DrawImagePartAtFloat(image, px, py, src);
        else
            DrawImagePart(image, static_cast<int32_t>(px), static_cast<int32_t>(py), src);
        return;
    }
    // An exact flip keeps the size, so the mirrored blit can do it without stretching. This blit
    // takes whole pixels, so the position is cut to integers for fractional calls too.
    if (t.mScaleX == -1 && t.mScaleY == 1) {
        DrawImagePartMirrored(image, static_cast<int32_t>(px), static_cast<int32_t>(py), src, true);
        return;
    }
    bool mirror = t.mScaleX == -1;
    // Half the scaled size, used to centre the result: hw 20 at scale 1.5 gives ex 30, so at x 100
    // with no translation the piece starts at 70 and is 60 wide.
    const float ex = t.mScaleX * hw, ey = t.mScaleY * hh;
    IntRect dest(static_cast<int32_t>(x + t.mTransX2 - ex), static_cast<int32_t>(y + t.mTransY2 - ey),
                 static_cast<int32_t>(2 * ex), static_cast<int32_t>(2 * ey));
    if (dest.width < 0) {
        // Any negative x scale: the stretch runs from the left edge, mirrored.
        dest.x += dest.width;
        // Must follow the shift of dest.x, which needs the negative width: x 130 with width -60
        // first moves to 70, then the width becomes 60.
        dest.width = -dest.width;
        mirror = true;
    }
    DrawImageStretchedMirrored(image, dest, src, mirror);
}

void Graphics::DrawTrianglesTextured(Image* image, const TriVertex* vertices,
                                     int32_t triangleCount) {
    // Without an image the target fills the triangles with their vertex colours.
    if (vertices == nullptr || triangleCount <= 0) return;
    // The vertices go out untranslated, with the translation passed beside them for the target to
    // use.
    mDestImage->BlitTriangles(image, vertices, triangleCount, mClipRect, ImageTint(), mDrawMode,
                              mTransX, mTransY, mBilinear);
}

void Graphics::DrawImageCellByIndex(Image* image, int32_t x, int32_t y, int32_t cel) {
    // The column count is a divisor below, so it has to be checked before InGrid sees the cell.
    if (image == nullptr || image->mNumCols <= 0) return;
    // Cells count along the rows: with 4 columns, cel 6 is column 2 of row 1. A negative cel gives
    // a negative column or row, which DrawImageCell turns away.
    DrawImageCell(image, x, y, cel % image->mNumCols, cel / image->mNumCols);
}

void Graphics::DrawImageCell(Image* image, int32_t x, int32_t y, int32_t column, int32_t row) {
    if (!InGrid(image, column, row)) return;
    DrawImagePart(image, x, y, image->GetCellRect(column, row));
}

void Graphics::DrawImageCellTransformed(Image* image, float x, float y, int32_t column,
                                        int32_t row, Transform2D& transform) {
    if (!InGrid(image, column, row)) return;
    DrawImageTransformedCore(image, image->GetCellRect(column, row), transform, x, y, true);
}

void Graphics::DrawImageCellRotated(Image* image, float x, float y, int32_t column, int32_t row,
                                    double angle, int32_t centerX, int32_t centerY) {
    if (!InGrid(image, column, row)) return;
    const IntRect cel = image->GetCellRect(column, row);
    DrawImageRotatedAtFloat(image, x, y, static_cast<float>(centerX), static_cast<float>(centerY),
                            angle, &cel);
}

void Graphics::DrawImageCellAtFloat(Image* image, float x, float y, int32_t column, int32_t row,
                                    bool mirror) {
    if (!InGrid(image, column, row)) return;
    const IntRect cel = image->GetCellRect(column, row);
    // The mirrored blit works in whole pixels, so x 10.7 is drawn at 10, while the other branch
    // keeps the fraction.
    if (mirror)
        DrawImagePartMirrored(image, static_cast<int32_t>(x), static_cast<int32_t>(y), cel, true);
    else
        DrawImagePartAtFloat(image, x, y, cel);
}

void Graphics::DrawImageNineGrid(Image* image, const IntRect& dest) {
    if (image != nullptr) DrawImagePartNineGrid(image, dest, WholeImage(image));
}

void Graphics::DrawImagePartNineGrid(Image* image, const IntRect& D, const IntRect& S) {
    if (image == nullptr || S.width <= 0 || S.height <= 0) return;
    // Corners take a third, rounded down, and the middle takes the rest: width 10 splits into 3, 4
    // and 3. The middle is thus at least 1 for any source that gets here, which the division in
    // pieces relies on. Widths 1 and 2 give empty corners, which DrawImagePart skips.
    const int32_t cw = S.width / 3, ch = S.height / 3;
    const int32_t mw = S.width - 2 * cw, mh = S.height - 2 * ch;
    DrawImagePart(image, D.x, D.y, IntRect(S.x, S.y, cw, ch));
    DrawImagePart(image, D.x + D.width - cw, D.y, IntRect(S.x + S.width - cw, S.y, cw, ch));
    DrawImagePart(image, D.x, D.y + D.height - ch, IntRect(S.x, S.y + S.height - ch, cw, ch));
    DrawImagePart(image, D.x + D.width - cw, D.y + D.height - ch,
                  IntRect(S.x + S.width - cw, S.y + S.height - ch, cw, ch));
    // Number of middle pieces that cover `length`, rounded up.
    auto pieces = [](int32_t length, int32_t piece) {
        // A length of 50 with pieces of 4 needs (50 + 3) / 4 = 13. A destination too small for a
        // middle has a length of 0 or less and gets none.
        return length > 0 ? (length + piece - 1) / piece : 0;
    };
    {
        // A copy is narrowed so that this context keeps its own clip, and the copy ends with the
        // block.
        Graphics g(*this);
        // The last piece may overhang: 13 pieces of 4 cover 52 of 50 pixels, and this clip keeps
        // the extra 2 off the right corners.
        g.IntersectClip(D.x + cw, D.y, D.width - 2 * cw, D.height);
        // Tiles the top and bottom edges together, as they share the same columns.
        for (int32_t k = 0; k < pieces(D.width - 2 * cw, mw); ++k) {
            g.DrawImagePart(image, D.x + cw + k * mw, D.y, IntRect(S.x + cw, S.y, mw, ch));
            g.DrawImagePart(image, D.x + cw + k * mw, D.y + D.height - ch,
                            IntRect(S.x + cw, S.y + S.height - ch, mw, ch));
        }
    }
    {
        Graphics g(*this);
        // The same for the left and right edges, with the clip now ending above the bottom
        // corners.
        g.IntersectClip(D.x, D.y + ch, D.width, D.height - 2 * ch);
        for (int32_t k = 0; k < pieces(D.height - 2 * ch, mh); ++k) {
            g.DrawImagePart(image, D.x, D.y + ch + k * mh, IntRect(S.x, S.y + ch, cw, mh));
            g.DrawImagePart(image, D.x + D.width - cw, D.y + ch + k * mh,
                            IntRect(S.x + S.width - cw, S.y + ch, cw, mh));
        }
    }
    Graphics g(*this);
    // The middle is tiled in both directions, so its clip has to stop overhang on the right and at
    // the bottom.
    g.IntersectClip(D.x + cw, D.y + ch, D.width - 2 * cw, D.height - 2 * ch);
    for (int32_t k = 0; k < pieces(D.width - 2 * cw, mw); ++k)
        for (int32_t m = 0; m < pieces(D.height - 2 * ch, mh); ++m)
            g.DrawImagePart(image, D.x + cw + k * mw, D.y + ch + m * mh,
                            IntRect(S.x + cw, S.y + ch, mw, mh));
}
