// Fractional, rotated, stretched, mirrored-stretched, matrix and triangle drawing of surface
// images.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/SoftwareTriangles.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/ImageKinds.h"
#include "graphics/display/SmoothStretchSurface.h"
#include "graphics/display/SurfaceKernelRows.h"
#include "graphics/display/SurfaceKernels.h"
#include "graphics/memory/BlitGeometry.h"
#include "graphics/memory/SourceRows.h"

using namespace platform;

namespace {

// The nearest-sampled stretch on a `bytes` surface in normal mode: the source columns are the
// same for every row, so each sampled row is gathered once (and kept while the source row
// repeats) and blended by a row kernel.
void StretchRowsByKernel(const surface_rows::Kernels& kernels, const SurfacePixels& s, const MemoryImage* source,
                         const uint32_t* native, const uint8_t* indices, const IntRect& dest, int64_t rowAcc,
                         int64_t rowStep, int64_t colAcc, int64_t colStep, bool mirrored, const RgbaColor& color) {
    // The size is checked while still signed; a negative width turned into size_t would ask for a
    // huge buffer.
    if (dest.width <= 0 || dest.height <= 0) return;
    const size_t width = static_cast<size_t>(dest.width);
    // The buffers outlive the call, so repeated stretches on one thread reuse their memory. resize
    // runs on each call, because the width differs from one call to the next.
    thread_local std::vector<uint32_t> columns, sampled;
    columns.resize(width);
    sampled.resize(width);
    for (size_t j = 0; j < width; ++j, colAcc += colStep) {
        // Mirroring is settled once, in the column table: for width 4 and a step of one source
        // pixel from 0, the table reads 3, 2, 1, 0. The row loops below need not know about it.
        const size_t at = mirrored ? width - 1 - j : j;
        // The upper bits of the 16.16 position are the source column. The clamp keeps a position
        // that lands just past the edge from reading outside the source row.
        columns[at] = static_cast<uint32_t>(std::clamp<int64_t>(colAcc >> 16, 0, source->mWidth - 1));
    }
    const bool white = color.IsWhite();
    surface_rows::Tint tint;
    tint.a = static_cast<uint16_t>(ClampChannel(color.alpha));
    for (int c = 0; c < 3; ++c)
        tint.t[s.ByteOf(c)] = static_cast<uint16_t>(tint.a * SurfacePixels::Channel(color, c) / 255);
    // No source row has the number -1, so the first pass always gathers.
    int32_t gathered = -1;
    for (int32_t i = 0; i < dest.height; ++i, rowAcc += rowStep) {
        const int32_t sy = static_cast<int32_t>(std::clamp<int64_t>(rowAcc >> 16, 0, source->mHeight - 1));
        // When a picture of 10 rows is stretched to 40, each source row serves four target rows
        // and is gathered once.
        if (sy != gathered) {
            const size_t row = static_cast<size_t>(sy) * source->mWidth;
            if (indices != nullptr)
                for (size_t j = 0; j < width; ++j) sampled[j] = native[indices[row + columns[j]]];
            else
                for (size_t j = 0; j < width; ++j) sampled[j] = native[row + columns[j]];
            gathered = sy;
        }
        // The pitch counts bytes, so the row offset is added before the cast, and dest.x counts
        // pixels, so it is added after.
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(dest.y + i) * s.pitch) + dest.x;
        const surface_rows::Rows rows = surface_rows::Rows::One(out, sampled.data(), nullptr, width);
        if (white)
            kernels.over(rows);
        else
            kernels.tintedSampled(rows, tint);
    }
}

// Turns a real number into 16.16 fixed point, cutting off the rest: 1.5 becomes 98304. NaN and
// values too large for int64_t become 0, because converting them would be undefined.
int64_t Fixed(double v) {
    const double f = v * 65536.0;
    if (!(f > -9.0e18 && f < 9.0e18)) return 0;
    return static_cast<int64_t>(f);
}

}  // namespace

void DDImage::BlitAtFloat(Image* source, float x, float y, const IntRect& srcRect,
                          const IntRect& clip, const RgbaColor& color, int32_t drawMode) {
    if (!UsesD3D()) {
        // In software a fractional position is a rotation by angle 0: the four-texel mixing there
        // takes care of the fraction.
        BlitRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
        return;
    }
    const RealRect dest(x, y, srcRect.width, srcRect.height);
    const RealRect inside = dest.Intersection(RealRect(clip.x, clip.y, clip.width, clip.height));
    // A picture wholly inside the clip needs no clipping and takes the plain blit. One that is
    // partly inside is drawn with the clip, and one that is outside is not drawn.
    if (inside.width == dest.width && inside.height == dest.height)
        mDDInterface->mD3DInterface->Blit(source, x, y, srcRect, color, drawMode);
    else if (inside.width != 0 && inside.height != 0)
        mDDInterface->mD3DInterface->BlitAtFloat(source, x, y, srcRect, clip, color, drawMode);
}

void DDImage::BlitRotated(Image* source, float x, float y, const IntRect& srcRect,
                          const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                          double angle, float centerX, float centerY) {
    // This stops the call before any path is chosen, so it holds for the renderer as well.
    if (mNoLock) return;
    AnalyzeAlpha();
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->BlitRotated(source, x, y, srcRect, clip, color, drawMode,
                                                 centerX, centerY, angle);
        return;
    }
    if (!IsPlainTarget()) {
        MemoryImage::BlitRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    auto* src = MemoryImageOf(source);
    // A source rectangle that reaches outside the picture is refused as a whole, not trimmed. The
    // sampling further down relies on that.
    if (src == nullptr || !RectInside(srcRect, src->mWidth, src->mHeight)) return;
    BlitRotatedSurface(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
    if (mSurface) DeleteAllNonSurfaceData();
}

void DDImage::BlitRotatedSurface(MemoryImage* src, float x, float y, const IntRect& srcRect,
                                 const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                                 double angle, float centerX, float centerY) {
    src->AnalyzeAlpha();
    RealRect bounds;
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (!ComputeRotatedBounds(area, srcRect, x, y, bounds, centerX, centerY, angle)) return;
    SourceRows rows(*src, srcRect);
    // The rows are tested before the lock is taken, so that a return here cannot leave the surface
    // locked.
    if (!rows.Valid() || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const IntRect inside = area.Intersection(IntRect(0, 0, s.width, s.height));
    const bool white = color.IsWhite();
    // Any mode other than normal is drawn as additive from here on.
    const bool normal = drawMode == kDrawModeNormal;
    const uint32_t a = ClampChannel(color.alpha);
    uint32_t t[3], tAdd[3];
    for (int ch = 0; ch < 3; ++ch) {
        t[ch] = SurfacePixels::Channel(color, ch);
        // For the additive path alpha is multiplied into the tint. The normal path applies alpha
        // to the coverage instead, which is why t is kept without it.
        tAdd[ch] = white ? 255 : t[ch] * a / 255;
    }
    const bool packed = white && s.rgbOrder && s.sixteen && s.K != 0;
    // Row kernels serve normal mode on surfaces whose channels are whole bytes; a null pointer
    // sends the drawing to the pixel loop below.
    const surface_rows::Kernels* rowKernels = s.bytes && normal ? surface_rows::Active() : nullptr;
    surface_rows::RotatedColor rowColor;
    rowColor.white = white;
    rowColor.redLow = s.bytes && s.ByteOf(0) == 0;
    rowColor.red = static_cast<uint16_t>(t[0]), rowColor.green = static_cast<uint16_t>(t[1]);
    rowColor.blue = static_cast<uint16_t>(t[2]), rowColor.alpha = static_cast<uint16_t>(a);

    WalkRotatedRows(bounds, inside, srcRect, angle, x, y, centerX, centerY, [&](const RotatedRow& r) {
        const int32_t Y = r.y, left = r.left;
        const int64_t u = r.u, v = r.v, du = r.du, dv = r.dv, first = r.first, last = r.last;
        if (rowKernels != nullptr) {
            // An empty row must leave before the length is turned into an unsigned number. The
            // pixel loop needs no such test, as it simply does not run.
            if (first > last) return;
            auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(Y) * s.pitch) + left + first;
            rowKernels->rotated({out, rows.Row(0), rows.Pitch(), u + first * du, v + first * dv, du, dv,
                                 static_cast<size_t>(last - first + 1)},
                                rowColor);
            return;
        }
        for (int64_t i = first; i <= last; ++i) {
            const int64_t pu = u + i * du, pv = v + i * dv;
            // u and v are 16.16 source positions. The four texels reach one column to the right
            // and one row down, so rows has to provide those for each position handed over.
            const uint32_t* t0 = rows.Row(static_cast<int32_t>(pv >> 16)) + (pu >> 16);
            const uint32_t* t1 = t0 + rows.Pitch();
            const uint32_t texel[4] = {t0[0], t0[1], t1[0], t1[1]};
            // Forcing the fraction to be odd keeps it between 1 and 0xFFFF, so its complement is
            // below 0x10000 too. The largest product, 0xFFFF * 0xFFFF, then fits in 32 bits,
            // whereas 0x10000 * 0x10000 would wrap to 0.
            const uint32_t fx = static_cast<uint32_t>(pu & 0xFFFE) + 1;
            const uint32_t fy = static_cast<uint32_t>(pv & 0xFFFE) + 1;
            const uint32_t weight[4] = {(0x10000 - fx) * (0x10000 - fy) >> 16, fx * (0x10000 - fy) >> 16,
                                        (0x10000 - fx) * fy >> 16, fx * fy >> 16};
            uint32_t K = 0, SR = 0, SG = 0, SB = 0;
            for (int k = 0; k < 4; ++k) {
                // cover is the texel's weight times its alpha. Midway between four opaque texels
                // each one gets 63, so K is 252 and the background keeps a weight of 4.
                uint32_t cover = (weight[k] * (texel[k] >> 24)) >> 16;
                if (normal && !white) cover = (cover * a) >> 8;
                K += cover;
                // The sums hold colour already multiplied by alpha. The channels stay at their
                // texel positions and move up by the 8 bits of cover, so red ends at bit 31, green
                // at bit 23 and blue at bit 15.
                SR += cover * (texel[k] & 0xFF0000);
                SG += cover * (texel[k] & 0xFF00);
                SB += cover * (texel[k] & 0xFF);
            }
            const int32_t X = left + static_cast<int32_t>(i);
            const uint32_t d = s.Get(X, Y);
            uint32_t out = 0;
            if (normal) {
                uint32_t value[3];
                if (white) {
                    // Each shift brings the top bits of its sum down to the channel's depth: 5-bit
                    // red is SR >> 27.
                    value[0] = SR >> (32 - s.bits[0]);
                    value[1] = SG >> (24 - s.bits[1]);
                    value[2] = SB >> (16 - s.bits[2]);
                } else {
                    // The sums are lowered by 8 bits first to make room for the factor. Adding 1
                    // to the tint makes 255 multiply by exactly 256, which leaves the colour
                    // unchanged.
                    value[0] = ((SR >> 8) * (t[0] + 1)) >> (32 - s.bits[0]);
                    value[1] = ((SG >> 8) * (t[1] + 1)) >> (24 - s.bits[1]);
                    value[2] = ((SB >> 8) * (t[2] + 1)) >> (16 - s.bits[2]);
                }
                const uint32_t W = 256 - std::min(K, 256u);
                if (packed) {
                    // The source part needs no weight, since coverage is already in it. The
                    // background is weighted in 32 steps, as the packed form demands.
                    uint32_t P = 0;
                    for (int ch = 0; ch < 3; ++ch) P |= value[ch] << s.sh[ch];
                    out = SurfacePixels::Fold((((s.Pack(d) * (W >> 3)) >> 5) & s.K) + s.Pack(P));
                } else {
                    for (int ch = 0; ch < 3; ++ch)
                        out += (value[ch] << s.sh[ch]) + ((((d & s.m[ch]) * W) >> 8) & s.m[ch]);
                }
            } else {
                // Red already fills the top of its 32 bits, so it is shifted down before the
                // multiplication. Green and blue have at least 8 free bits above them and are
                // multiplied first, which keeps more precision.
                const uint32_t index[3] = {((SR >> (32 - s.bits[0])) * tAdd[0]) >> 8,
                                           (SG * tAdd[1]) >> (32 - s.bits[1]),
                                           (SB * tAdd[2]) >> (24 - s.bits[2])};
                for (int ch = 0; ch < 3; ++ch) {
                    const uint32_t top2 = (1u << s.bits[ch]) - 1;
                    // Both parts are at most the channel's maximum, so the table is read up to
                    // twice that: 31 + 31 = 62 for 5 bits.
                    const uint32_t sum = ((d & s.m[ch]) >> s.sh[ch]) + std::min(index[ch], top2);
                    out |= static_cast<uint32_t>(s.clamp[ch][sum]) << s.sh[ch];
                }
            }
            s.Put(X, Y, out);
        }
    });
    UnlockSurface();
}

void DDImage::BlitStretched(Image* source, const IntRect& destRect, const IntRect& srcRect,
                            const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                            bool fast) {
    AnalyzeAlpha();
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->BlitStretched(destRect, srcRect, source, clip, color, drawMode, false);
        return;
    }
    auto* src = MemoryImageOf(source);
    if (src == nullptr || !RectInside(srcRect, src->mWidth, src->mHeight)) return;
    IntRect dest;
    RealRect srcReal;
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    // dest is cut to the visible area and srcReal to the matching part of the source, so the scale
    // survives clipping. srcReal may therefore have fractional edges.
    if (!ClipStretchRects(destRect, dest, srcRect, area, srcReal)) return;
    if (!fast) {
        if (!IsPlainTarget()) {
            MemoryImage::BlitStretched(source, destRect, srcRect, clip, color, drawMode, false);
            return;
        }
        // The direct way may decline, and then the temporary image below does the work.
        if (drawMode == kDrawModeNormal && SmoothStretchOntoSurface(*this, *src, dest, srcReal, color)) {
            if (mSurface) DeleteAllNonSurfaceData();
            return;
        }
        MemoryImage smooth(mApp);
        smooth.Create(dest.width, dest.height);
        smooth.Clear();
        smooth.BlitStretchedSmooth(src, IntRect(0, 0, dest.width, dest.height), srcReal);
        // The stretch has been done at this point, so this is a blit at equal size. It applies the
        // colour and the mode and drops the outdated data itself, hence the bare return.
        Blit(&smooth, dest.x, dest.y, IntRect(0, 0, dest.width, dest.height), color, drawMode);
        return;
    }
    auto* surfaceSource = SurfaceImageOf(src);
    if (surfaceSource != nullptr) surfaceSource->AnalyzeAlpha();
    if (surfaceSource != nullptr && color.IsWhite() && drawMode == kDrawModeNormal &&
        !surfaceSource->HasAlpha && surfaceSource->GetSurface() != nullptr && GetSurface() != nullptr) {
        // The display copies and stretches the picture itself, with the colour key.
        if (mLockCount > 0) mSurface->Unlock(nullptr);
        // The right and bottom edges of a DDRect are exclusive, so they are position plus size
        // with nothing taken off.
        const DDRect to{dest.x, dest.y, dest.x + dest.width, dest.y + dest.height};
        const DDRect from{static_cast<int32_t>(srcReal.x), static_cast<int32_t>(srcReal.y),
                          static_cast<int32_t>(srcReal.x + srcReal.width),
                          static_cast<int32_t>(srcReal.y + srcReal.height)};
        // The colour key is asked for only when the source has transparent pixels; otherwise each
        // pixel is copied.
        mSurface->Blt(&to, surfaceSource->mSurface.get(), &from,
                      DDBLT_WAIT | (surfaceSource->HasTrans ? DDBLT_KEYSRC : 0), nullptr);
        // DirectDraw cannot blit to a locked surface, so a lock held by the image was released
        // above and is taken again here. The description is refreshed because the memory may have
        // moved. If locking fails, the count must say that nothing is locked.
        if (mLockCount > 0 && Failed(mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT)))
            mLockCount = 0;
    } else {
        BlitStretchedNearest(src, dest, srcReal, color, drawMode, false);
    }
    if (mSurface) DeleteAllNonSurfaceData();
}

void DDImage::BlitStretchedMirrored(Image* source, const IntRect& destRect, const IntRect& srcRect,
                                    const IntRect& clip, const RgbaColor& color, int32_t drawMode,
                                    bool) {
    AnalyzeAlpha();
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->BlitStretched(destRect, srcRect, source, clip, color, drawMode, true);
        return;
    }
    auto* src = MemoryImageOf(source);
    if (src == nullptr || !RectInside(srcRect, src->mWidth, src->mHeight)) return;
    IntRect dest;
    RealRect srcReal;
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (!ClipStretchMirrorRects(destRect, dest, srcRect, area, srcReal)) return;
    // The mirrored form has no smooth variant: the unnamed last parameter is ignored and nearest
    // sampling is used.
    BlitStretchedNearest(src, dest, srcReal, color, drawMode, true);
    if (mSurface) DeleteAllNonSurfaceData();
}

void DDImage::BlitStretchedNearest(MemoryImage* source, const IntRect& destIn, const RealRect& srcReal,
                                   const RgbaColor& color, int32_t drawMode, bool mirrored) {
    if (mNoLock || destIn.width <= 0 || destIn.height <= 0 || source->mWidth <= 0 || source->mHeight <= 0)
        return;
    source->AnalyzeAlpha();
    const uint32_t* native = source->GetPremultipliedScreenBits(mDDInterface);
    if (native == nullptr || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    // dest is what remains on the surface. destIn is kept, because the steps and the skipped parts
    // are measured against the full rectangle.
    const IntRect dest = ClipToArea(destIn, s.width, s.height);
    const uint8_t* indices = source->IsPalettized() ? source->mColorIndices.get() : nullptr;
    const bool white = color.IsWhite();
    const bool normal = drawMode == kDrawModeNormal;
    const uint32_t a = ClampChannel(color.alpha);
    uint32_t t[3];
    for (int c = 0; c < 3; ++c) t[c] = a * SurfacePixels::Channel(color, c) / 255;
    // Dividing by the full width keeps the scale independent of clipping: 100 source columns over
    // 200 give a step of 0.5, or 32768.
    const int64_t colStart = Fixed(srcReal.x), colStep = Fixed(srcReal.width / destIn.width);
    const int64_t rowStep = Fixed(srcReal.height / destIn.height);
    // Rows and columns cut off by the surface still advance the sample position.
    int64_t rowAcc = Fixed(srcReal.y) + rowStep * (dest.y - destIn.y);
    // A mirrored row is sampled from its right end, so the columns cut off on the right count.
    // With x 90, width 20 and a surface 100 wide, 10 columns are skipped when mirrored and none
    // otherwise.
    const int32_t skipped = mirrored ? (destIn.x + destIn.width) - (dest.x + dest.width) : dest.x - destIn.x;
    const surface_rows::Kernels* rowKernels = s.bytes && normal ? surface_rows::Active() : nullptr;
    if (rowKernels != nullptr) {
        StretchRowsByKernel(*rowKernels, s, source, native, indices, dest, rowAcc, rowStep,
                            colStart + colStep * skipped, colStep, mirrored, color);
        UnlockSurface();
        return;
    }
    for (int32_t i = 0; i < dest.height; ++i, rowAcc += rowStep) {
        const int32_t sy = static_cast<int32_t>(std::clamp<int64_t>(rowAcc >> 16, 0, source->mHeight - 1));
        int64_t colAcc = colStart + colStep * skipped;
        for (int32_t j = 0; j < dest.width; ++j, colAcc += colStep) {
            const int32_t sx = static_cast<int32_t>(std::clamp<int64_t>(colAcc >> 16, 0, source->mWidth - 1));
            const size_t at = static_cast<size_t>(sy) * source->mWidth + sx;
            const uint32_t w = indices ? native[indices[at]] : native[at];
            const int32_t X = mirrored ? dest.x + dest.width - 1 - j : dest.x + j;
            const int32_t Y = dest.y + i;
            const uint32_t d = s.Get(X, Y);
            uint32_t out = 0;
            if (normal && white) {
                // Below 0x1000000 the alpha byte is 0, and the pixel would not change.
                if (w < 0x1000000) continue;
                out = w;
                // The source colour is premultiplied, so it is added as it is and only the
                // background is weighted, by 256 less the alpha.
                for (int c = 0; c < 3; ++c) out += (((d & s.m[c]) * (256 - (w >> 24))) >> 8) & s.m[c];
            } else if (normal) {
                // Source alpha and colour alpha together set how much background is covered: 255
                // with 128 gives 128, so half of it stays.
                const uint32_t e = (w >> 24) * a / 255;
                if (e == 0) continue;
                for (int c = 0; c < 3; ++c)
                    out += ((((d & s.m[c]) * (256 - e) + (w & s.m[c]) * t[c]) >> 8) & s.m[c]);
            } else {
                if (w == 0) continue;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t mine = (d & s.m[c]) >> s.sh[c];
                    const uint32_t theirs = (w & s.m[c]) >> s.sh[c];
                    // The channels are brought down to plain numbers before adding, since in place
                    // a sum above the maximum would run into the next channel.
                    const uint32_t sum = white ? mine + theirs : mine + theirs * t[c] / 256;
                    out |= static_cast<uint32_t>(s.clamp[c][sum]) << s.sh[c];
                }
            }
            s.Put(X, Y, out);
        }
    }
    UnlockSurface();
}

uint32_t DDImage::SurfaceFormatCode() const {
    const DDPixelFormat& f = mLockedSurfaceDesc.pixelFormat;
    // The masks come from the locked description, so the surface must be locked before this is
    // called. At 32 bits the red and blue order is not examined; the callers settle it with
    // SwapRedBlue. A result of 0 means the rasterizer has no format for the surface.
    if (f.rgbBitCount == 32) return 0x888;
    if (f.rgbBitCount == 16 && f.redMask == 0xF800 && f.greenMask == 0x7E0 && f.blueMask == 0x1F) return 0x565;
    if (f.rgbBitCount == 16 && f.redMask == 0x7C00 && f.greenMask == 0x3E0 && f.blueMask == 0x1F) return 0x555;
    return 0;
}

namespace {

// The rasterizer writes 32-bit pixels red above blue; a surface the other way round is turned
// for the drawing and back after it.
void SwapRedBlue(const SurfacePixels& s, const IntRect& r) {
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x) {
            const uint32_t p = s.Get(x, y);
            // Green and the top byte stay in place, and 0x00112233 becomes 0x00332211. A second
            // pass restores the pixel, so one function serves before and after drawing.
            s.Put(x, y, (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16));
        }
}

}  // namespace

void DDImage::BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const IntRect& clip,
                         const RgbaColor& color, int32_t drawMode, const IntRect& srcRect,
                         bool bilinear) {
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->BlitTransformed(source, srcRect, matrix, clip, color, drawMode, x, y, true);
        return;
    }
    auto* src = MemoryImageOf(source);
    // LockSurface stands last, so no other failed condition can leave the surface locked.
    if (src == nullptr || mNoLock || GetSurface() == nullptr || !LockSurface()) return;
    const uint32_t format = SurfaceFormatCode();
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    const IntRect area = ClipToArea(clip, s.width, s.height);
    const bool swapped = format == 0x888 && s.m[0] == 0xFF;
    if (format != 0 && area.width > 0 && area.height > 0) {
        // The whole area is turned, including pixels the picture will not touch, because the
        // rasterizer may mix with them. The second turn must cover the same area.
        if (swapped) SwapRedBlue(s, area);
        BlitMatrixSoftware(srcRect, src, x, y, matrix, area, color, s.base, s.pitch, format, bilinear);
        if (swapped) SwapRedBlue(s, area);
    }
    // Reached for unsupported formats and empty areas too, so the lock taken above is always
    // released.
    UnlockSurface();
    DeleteAllNonSurfaceData();
}

void DDImage::BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount,
                            const IntRect& clip, const RgbaColor& color, int32_t drawMode, float x,
                            float y, bool bilinear) {
    if (UsesD3D()) {
        mDDInterface->mD3DInterface->DrawTriangles(source, vertices, triangleCount, color, drawMode, x, y);
        return;
    }
    // A source that is no memory image leaves the triangles untextured (vertex colours).
    auto* src = MemoryImageOf(source);
    // src is deliberately not tested here; it goes to the rasterizer even when it is null.
    if (mNoLock || GetSurface() == nullptr || !LockSurface()) return;
    const uint32_t format = SurfaceFormatCode();
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    // The clip is cut to the locked size, because the rasterizer is given a bare pointer and pitch
    // and no surface size.
    const IntRect area = ClipToArea(clip, s.width, s.height);
    const bool swapped = format == 0x888 && s.m[0] == 0xFF;
    if (format != 0 && area.width > 0 && area.height > 0) {
        if (swapped) SwapRedBlue(s, area);
        BlitTrianglesSoftware(src, triangleCount, vertices, area, color, s.base, s.pitch, format, x, y,
                              bilinear);
        if (swapped) SwapRedBlue(s, area);
    }
    UnlockSurface();
    DeleteAllNonSurfaceData();
}
