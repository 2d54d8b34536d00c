// Blits of memory images into the locked surface: the volatile, copy and alpha-run paths of the
// normal blit, the additive blit, and their mirrored forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/display/DDImage.h"
#include "graphics/display/ImageKinds.h"
#include "graphics/display/OpaqueRows.h"
#include "graphics/display/SurfaceKernelRows.h"
#include "graphics/display/SurfaceKernels.h"

using namespace platform;

namespace {

// The part of a blit that lies inside both images; false when nothing does. Mirrored blits keep
// the mirrored correspondence of columns.
bool ClipSurfaceBlit(int32_t targetWidth, int32_t targetHeight, const MemoryImage& source,
                     int32_t& x, int32_t& y, IntRect& srcRect, bool mirrored) {
    // Cuts the request to the source first. The destination then moves by whatever was lost on its
    // near side, so the remaining pixels stay where the full blit would have put them.
    const IntRect inSource = srcRect.Intersection(IntRect(0, 0, source.mWidth, source.mHeight));
    if (inSource.width <= 0 || inSource.height <= 0) return false;
    int32_t dx = x + (inSource.x - srcRect.x);
    // Mirroring swaps the sides: columns cut from the right of the source vanish from the left of
    // the destination. With a source 10 wide and a request at 4 of width 8, two columns go, and dx
    // becomes x + 2.
    if (mirrored) dx = x + (srcRect.x + srcRect.width - (inSource.x + inSource.width));
    const int32_t dy = y + (inSource.y - srcRect.y);
    const IntRect clipped =
        IntRect(dx, dy, inSource.width, inSource.height).Intersection(IntRect(0, 0, targetWidth, targetHeight));
    if (clipped.width <= 0 || clipped.height <= 0) return false;
    // Columns lost at the target's right edge come from the left of a mirrored source. With dx 5,
    // width 6 and a target 8 wide, three columns remain, and sx moves on by 11 - 8 = 3; unmirrored
    // it would not move.
    const int32_t sx = mirrored ? inSource.x + (dx + inSource.width) - (clipped.x + clipped.width)
                                : inSource.x + clipped.x - dx;
    // The arguments are rewritten only here, after both tests, so a false result leaves the
    // caller's values untouched.
    srcRect = IntRect(sx, inSource.y + clipped.y - dy, clipped.width, clipped.height);
    x = clipped.x;
    y = clipped.y;
    return true;
}

// Holds the drawing colour reduced to what the pixel loops need. Its channels are already
// multiplied by its alpha, to match the premultiplied source words.
struct Tinting {
    bool white;
    bool grey;
    uint32_t a;
    uint32_t t[3];  // a × c / 255
};

Tinting MakeTint(const RgbaColor& color) {
    Tinting tint;
    tint.white = color.IsWhite();
    tint.a = ClampChannel(color.alpha);
    // Alpha 128 with a channel of 200 gives 25600 / 255 = 100. No channel can exceed the tint's
    // alpha, and the blends rely on that to stay within their bit fields.
    for (int c = 0; c < 3; ++c) tint.t[c] = tint.a * SurfacePixels::Channel(color, c) / 255;
    // Compared after the multiplication, so alpha 0 counts as grey whatever the colour was. Grey
    // lets one factor scale several channels in a single multiply.
    tint.grey = tint.t[0] == tint.t[1] && tint.t[1] == tint.t[2];
    return tint;
}

// The tint of the row kernels, by byte of a `bytes` surface.
surface_rows::Tint RowTint(const SurfacePixels& s, const Tinting& tint) {
    surface_rows::Tint out;
    out.a = static_cast<uint16_t>(tint.a);
    // ByteOf places each factor at its channel's byte, so the kernels need not know the channel
    // order. BlitAlphaRuns comes here only for surfaces with bytes set.
    if (s.bytes)
        for (int c = 0; c < 3; ++c) out.t[s.ByteOf(c)] = static_cast<uint16_t>(tint.t[c]);
    return out;
}

// The clipped blit as rows for the row kernels.
surface_rows::Rows KernelRows(const SurfacePixels& s, const MemoryImage* source, const uint32_t* native,
                              const uint8_t* runs, int32_t x, int32_t y, const IntRect& r) {
    // Source words and run lengths share this per-pixel index: in a source 640 wide, a rectangle
    // at (3, 2) starts at 2 * 640 + 3 = 1283.
    const size_t first = static_cast<size_t>(r.y) * source->mWidth + r.x;
    // The pitch counts bytes and so is applied before the cast, while x counts 32-bit pixels after
    // it. This makes the result valid for 32-bit surfaces only.
    return {reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(y) * s.pitch) + x,
            s.pitch,
            native + first,
            static_cast<size_t>(source->mWidth),
            runs + first,
            static_cast<size_t>(r.width),
            static_cast<size_t>(r.height)};
}

// Rows the row kernels cannot read in place, mirrored or through a palette: each row is first
// gathered in destination order, then drawn without run lengths.
template <class Draw>
void GatheredRows(const SurfacePixels& s, const MemoryImage& source, const uint32_t* native, const uint8_t* indices,
                  int32_t x, int32_t y, const IntRect& r, bool mirrored, Draw draw) {
    const size_t width = static_cast<size_t>(r.width);
    // Keeps its storage between calls, so repeated blits need no new allocation, and each thread
    // has its own. The next row overwrites it, so draw must finish with a row before it returns.
    thread_local std::vector<uint32_t> gathered;
    gathered.resize(width);
    for (int32_t j = 0; j < r.height; ++j) {
        const size_t row = static_cast<size_t>(r.y + j) * source.mWidth + r.x;
        for (size_t k = 0; k < width; ++k) {
            // For a mirrored row of width 4, k = 0 reads the fourth source pixel and k = 3 the
            // first, so the kernel can still write from left to right.
            const size_t at = row + (mirrored ? width - 1 - k : k);
            gathered[k] = indices != nullptr ? native[indices[at]] : native[at];
        }
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(y + j) * s.pitch) + x;
        draw(surface_rows::Rows::One(out, gathered.data(), nullptr, width));
    }
}

// One pixel of the alpha-run path: s a display-format premultiplied word.
uint32_t AlphaRunPixel(const SurfacePixels& sp, const Tinting& tint, uint32_t s, uint32_t d, bool opaque) {
    // The top byte is alpha even when the surface is 16-bit and the colour fills only the low 16
    // bits. That is why the 16-bit results are masked before they are stored.
    const uint32_t as = s >> 24;
    if (tint.white) {
        if (opaque) return sp.sixteen ? s & 0xFFFF : s;
        // The packed form leaves gaps between the channels, so one multiply scales all three. The
        // weight is cut to 0 to 32: alpha 128 gives 128 >> 3 = 16 and keeps half of the target,
        // while alpha 0 gives 32 and keeps it all.
        if (sp.sixteen && sp.K != 0)
            return (s + SurfacePixels::Fold(((sp.Pack(d) * ((256 - as) >> 3)) >> 5) & sp.K)) & 0xFFFF;
        if (sp.sixteen) {
            uint32_t out = s;
            for (int c = 0; c < 3; ++c) out += (((d & sp.m[c]) * (256 - as)) >> 8) & sp.m[c];
            return out & 0xFFFF;
        }
        // Red and blue share a multiply because eight free bits lie above each of them. The source
        // is added unscaled, being premultiplied: at alpha 128 a target byte of 200 adds 200 * 128
        // >> 8 = 100 to it.
        return s + ((((d & 0xFF00FF) * (256 - as)) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * (256 - as)) >> 8) & 0xFF00);
    }
    // When both source and tint are opaque the target must drop out altogether; the general weight
    // would still be 256 - 255 = 1.
    const bool full = opaque && tint.a == 255;
    // Source alpha and tint alpha combine here: 128 with 128 gives 16384 / 255 = 64, which leaves
    // the target a weight of 192 out of 256.
    const uint32_t w = 256 - as * tint.a / 255;
    if (tint.grey && sp.sixteen && sp.K != 0) {
        const uint32_t k = tint.t[0];
        // The left shift pushes alpha out of the word and moves green into the upper half, clear
        // of red and blue, which gives the same layout as the packed target.
        const uint32_t packed = ((s << 16) | (s & sp.RB)) & sp.K;
        if (full) return SurfacePixels::Fold(((packed * (k >> 3)) >> 5) & sp.K);
        return SurfacePixels::Fold(((packed * (k >> 3) + sp.Pack(d) * (w >> 3)) >> 5) & sp.K);
    }
    if (tint.grey && !sp.sixteen) {
        const uint32_t k = tint.t[0];
        if (full) return ((((s & 0xFF00FF) * k) >> 8) & 0xFF00FF) | ((((s & 0xFF00) * k) >> 8) & 0xFF00);
        // The sum fits the 16 bits each channel has only because both sides are premultiplied. If
        // no source channel exceeds its alpha, it is at most 255 * 256 + 254 = 65534; straight
        // colour here would carry into the next channel.
        return ((((d & 0xFF00FF) * w + (s & 0xFF00FF) * k) >> 8) & 0xFF00FF) |
               ((((d & 0xFF00) * w + (s & 0xFF00) * k) >> 8) & 0xFF00);
    }
    // Coloured tints need a factor for each channel, and 16-bit layouts without a packed form also
    // end here. The channels occupy separate bits, so adding them is the same as merging them.
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = sp.m[c];
        out += full ? (((s & m) * tint.t[c]) >> 8) & m : ((((d & m) * w + (s & m) * tint.t[c]) >> 8) & m);
    }
    return out;
}

}  // namespace

bool DDImage::CopyBySurface(DDImage* source, int32_t x, int32_t y, const IntRect& srcRect) {
    DisplaySurface* from = source->GetSurface();
    DisplaySurface* to = GetSurface();
    if (from == nullptr || to == nullptr) return false;
    // DirectDraw will not blit to a locked surface, so the real lock is released once, however
    // high the count stands, and taken again once afterwards.
    if (mLockCount > 0) mSurface->Unlock(nullptr);
    const DDRect dest{x, y, x + srcRect.width, y + srcRect.height};
    const DDRect src{srcRect.x, srcRect.y, srcRect.x + srcRect.width, srcRect.y + srcRect.height};
    // With HasTrans set, pixels that match the source surface's colour key are left out, so that
    // key must already be on the surface. The rectangles exclude their right and bottom edges.
    const HResult result = to->Blt(&dest, from, &src, DDBLT_WAIT | (source->HasTrans ? DDBLT_KEYSRC : 0), nullptr);
    // Locking again refills the description, since the pixels may have moved. If it fails, the
    // count drops to zero so that no one takes the old address for a live one.
    if (mLockCount > 0 && Failed(mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT))) mLockCount = 0;
    return Succeeded(result);
}

// Tries the paths from the most specific to the most general: live pixels, surface copy, word
// copy, alpha blend. The order matters, because each test relies on the earlier ones having turned
// the blit down.
void DDImage::BlitNormal(Image* sourceImage, int32_t x, int32_t y, const IntRect& srcRect,
                         const RgbaColor& color) {
    auto* source = MemoryImageOf(sourceImage);
    if (source == nullptr) return;
    source->AnalyzeAlpha();
    auto* surfaceSource = SurfaceImageOf(source);
    const bool white = color.IsWhite();
    // A white blit of a volatile picture without a surface reads the current pixels directly. A
    // tinted one goes on to the alpha runs, which can apply the colour.
    if (source->Volatile && !(surfaceSource != nullptr && surfaceSource->mSurface) && !mNoLock && white) {
        BlitVolatile(source, x, y, srcRect);
        return;
    }
    if (!source->HasAlpha && white) {
        if (surfaceSource != nullptr && surfaceSource->mSurface &&
            !(!mVideoMemory && surfaceSource->mVideoMemory)) {
            CopyBySurface(surfaceSource, x, y, srcRect);
            return;
        }
        if (mNoLock) return;
        const uint32_t* native = source->GetPremultipliedScreenBits(mDDInterface);
        // The words are fetched before the lock is tried, so neither early return leaves a lock
        // behind.
        if (native == nullptr || !LockSurface()) return;
        const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
        IntRect r = srcRect;
        if (ClipSurfaceBlit(s.width, s.height, *source, x, y, r, false)) {
            // For a palettised source, native holds one word per palette entry, and the pixel's
            // index selects it. Otherwise it holds one word per pixel.
            const uint8_t* indices = source->IsPalettized() ? source->mColorIndices.get() : nullptr;
            const bool skipClear = source->HasTrans;
            // Rows of a 32-bit surface go out as copies; the scalar set keeps the word-by-word form.
            if (s.bytes && indices == nullptr && surface_rows::Active() != nullptr) {
                CopyOpaqueRows(s, native + static_cast<size_t>(r.y) * source->mWidth + r.x, source->mWidth, x, y,
                               r.width, r.height, skipClear);
                UnlockSurface();
                return;
            }
            for (int32_t j = 0; j < r.height; ++j) {
                const size_t row = static_cast<size_t>(r.y + j) * source->mWidth + r.x;
                for (int32_t i = 0; i < r.width; ++i) {
                    const uint32_t word = indices ? native[indices[row + i]] : native[row + i];
                    // A word below 0x1000000 has alpha 0. Without this test the clear parts of the
                    // picture would overwrite the target.
                    if (skipClear && word < 0x1000000) continue;
                    s.Put(x + i, y + j, s.sixteen ? word & 0xFFFF : word);
                }
            }
        }
        UnlockSurface();
        return;
    }
    BlitAlphaRuns(source, x, y, srcRect, color, false);
}

// Even opaque white blits take the alpha-run path here; its opaque case yields the source word
// unchanged, so the result is still a copy.
void DDImage::BlitMirroredNormal(Image* sourceImage, int32_t x, int32_t y, const IntRect& srcRect,
                                 const RgbaColor& color) {
    auto* source = MemoryImageOf(sourceImage);
    if (source == nullptr) return;
    source->AnalyzeAlpha();
    BlitAlphaRuns(source, x, y, srcRect, color, true);
}

void DDImage::BlitAlphaRuns(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRectIn,
                            const RgbaColor& color, bool mirrored) {
    if (mNoLock) return;
    const uint32_t* native = source->GetPremultipliedScreenBits(mDDInterface);
    const uint8_t* runs = source->GetAlphaRunLengths();
    if (native == nullptr || runs == nullptr || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    IntRect r = srcRectIn;
    if (ClipSurfaceBlit(s.width, s.height, *source, x, y, r, mirrored)) {
        const uint8_t* indices = source->IsPalettized() ? source->mColorIndices.get() : nullptr;
        const Tinting tint = MakeTint(color);
        // Stays null for surfaces without byte channels or when no kernel set is active, and the
        // scalar loop below then draws.
        const surface_rows::Kernels* kernels = s.bytes ? surface_rows::Active() : nullptr;
        if (kernels != nullptr) {
            const surface_rows::Tint rowTint = RowTint(s, tint);
            auto draw = [&](const surface_rows::Rows& rows) {
                if (tint.white)
                    kernels->over(rows);
                else
                    kernels->tinted(rows, rowTint);
            };
            if (mirrored || indices != nullptr)
                GatheredRows(s, *source, native, indices, x, y, r, mirrored, draw);
            else
                draw(KernelRows(s, source, native, runs, x, y, r));
            UnlockSurface();
            return;
        }
        for (int32_t j = 0; j < r.height; ++j) {
            const size_t row = static_cast<size_t>(r.y + j) * source->mWidth + r.x;
            for (int32_t i = 0; i < r.width;) {
                const uint32_t first = indices ? native[indices[row + i]] : native[row + i];
                // Runs are measured without regard to the clip, so one of 200 at i = 90 in a width
                // of 100 is cut to 10. The lower bound of 1 keeps the loop moving if the table
                // holds a zero.
                const int32_t run = std::max<int32_t>(1, std::min<int32_t>(runs[row + i], r.width - i));
                // One test skips the whole clear run, without reading or writing the target.
                if (first >= 0x1000000) {
                    const bool opaque = first >= 0xFF000000u;
                    for (int32_t k = i; k < i + run; ++k) {
                        const uint32_t word = indices ? native[indices[row + k]] : native[row + k];
                        // The walk stays in source order, so the run lengths remain valid, and
                        // only the destination is flipped: with x = 10 and width 4, k = 0 writes
                        // column 13.
                        const int32_t dx = mirrored ? x + r.width - 1 - k : x + k;
                        s.Put(dx, y + j, AlphaRunPixel(s, tint, word, s.Get(dx, y + j), opaque));
                    }
                }
                i += run;
            }
        }
    }
    UnlockSurface();
}

void DDImage::BlitAdditive(Image* sourceImage, int32_t x, int32_t y, const IntRect& srcRect,
                           const RgbaColor& color) {
    auto* source = MemoryImageOf(sourceImage);
    if (source == nullptr) return;
    source->AnalyzeAlpha();
    BlitAdditiveRuns(source, x, y, srcRect, color, false);
}

void DDImage::BlitMirroredAdditive(Image* sourceImage, int32_t x, int32_t y, const IntRect& srcRect,
                                   const RgbaColor& color) {
    auto* source = MemoryImageOf(sourceImage);
    if (source == nullptr) return;
    source->AnalyzeAlpha();
    BlitAdditiveRuns(source, x, y, srcRect, color, true);
}

void DDImage::BlitAdditiveRuns(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRectIn,
                               const RgbaColor& color, bool mirrored) {
    if (mNoLock) return;
    const uint32_t* native = source->GetPremultipliedScreenBits(mDDInterface);
    const uint8_t* runs = source->GetAdditiveRunLengths(mDDInterface);
    if (native == nullptr || runs == nullptr || !LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    IntRect r = srcRectIn;
    if (ClipSurfaceBlit(s.width, s.height, *source, x, y, r, mirrored)) {
        const uint8_t* indices = source->IsPalettized() ? source->mColorIndices.get() : nullptr;
        const bool white = color.IsWhite();
        const Tinting tint = MakeTint(color);
        // The additive row kernel takes no tint, so coloured blits use the scalar loop even on a
        // 32-bit surface.
        const surface_rows::Kernels* kernels = s.bytes && white ? surface_rows::Active() : nullptr;
        if (kernels != nullptr) {
            if (mirrored || indices != nullptr)
                GatheredRows(s, *source, native, indices, x, y, r, mirrored, kernels->add);
            else
                kernels->add(KernelRows(s, source, native, runs, x, y, r));
            UnlockSurface();
            return;
        }
        for (int32_t j = 0; j < r.height; ++j) {
            const size_t row = static_cast<size_t>(r.y + j) * source->mWidth + r.x;
            for (int32_t i = 0; i < r.width;) {
                const uint32_t first = indices ? native[indices[row + i]] : native[row + i];
                const int32_t run = std::max<int32_t>(1, std::min<int32_t>(runs[row + i], r.width - i));
                // Alpha is left out of the test because only colour is added: a run of black
                // changes nothing, however opaque it is.
                if ((first & 0xFFFFFF) != 0) {
                    for (int32_t k = i; k < i + run; ++k) {
                        const uint32_t word = indices ? native[indices[row + k]] : native[row + k];
                        const int32_t dx = mirrored ? x + r.width - 1 - k : x + k;
                        const uint32_t d = s.Get(dx, y + j);
                        uint32_t out = 0;
                        for (int c = 0; c < 3; ++c) {
                            const uint32_t m = s.m[c];
                            // The index can pass the channel's maximum, for example 200 + 100 =
                            // 300 for bytes, so the table must cover such sums. A tint of 128
                            // first reduces a source value of 100 to 12800 / 256 = 50.
                            const uint32_t index = white ? ((d & m) + (word & m)) >> s.sh[c]
                                                         : ((d & m) >> s.sh[c]) + (tint.t[c] * ((word & m) >> s.sh[c])) / 256;
                            // The result is shifted into place without a mask, so a table entry
                            // wider than its channel would spill into the neighbouring one.
                            out |= static_cast<uint32_t>(s.clamp[c][index]) << s.sh[c];
                        }
                        s.Put(dx, y + j, out);
                    }
                }
                i += run;
            }
        }
    }
    UnlockSurface();
}

void DDImage::BlitVolatile(MemoryImage* source, int32_t x, int32_t y, const IntRect& srcRectIn) {
    if (!LockSurface()) return;
    const SurfacePixels s(mLockedSurfaceDesc, *mDDInterface);
    IntRect r = srcRectIn;
    const bool palettised = source->IsPalettized();
    // A palettised source is read through its colour table, so its bits are not requested, and
    // null then does not mean failure.
    const uint32_t* bits = palettised ? nullptr : source->GetBits();
    if ((palettised || bits != nullptr) && ClipSurfaceBlit(s.width, s.height, *source, x, y, r, false)) {
        for (int32_t j = 0; j < r.height; ++j) {
            const size_t row = static_cast<size_t>(r.y + j) * source->mWidth + r.x;
            for (int32_t i = 0; i < r.width; ++i) {
                const uint32_t p = palettised ? source->mColorTable[source->mColorIndices[row + i]] : bits[row + i];
                const uint32_t as = p >> 24;
                const uint32_t d = s.Get(x + i, y + j);
                uint32_t out = 0;
                if (s.rgbOrder && s.sixteen && s.K != 0) {
                    // Builds the packed layout from 8-bit channels, with green in the upper half.
                    // The mask 0x7E0 marks a six-bit green, which keeps one more bit of the source
                    // than the five-bit form below.
                    const uint32_t S = s.m[1] == 0x7E0
                                           ? ((p & 0xFC00) << 11) | ((p >> 3) & 0x1F) | ((p >> 8) & 0xF800)
                                           : ((p >> 3) & 0x1F) | ((p >> 9) & 0x7C00) | ((p & 0xF800) << 10);
                    const uint32_t D = s.Pack(d);
                    // The difference may wrap below zero; unsigned arithmetic and the final mask
                    // still give the right channels. At alpha 128 the weight is 16, so a blue of
                    // 10 moves towards 20 by 160 >> 5 = 5 and becomes 15.
                    out = SurfacePixels::Fold((D + (((p >> 27) * (S - D)) >> 5)) & s.K);
                } else if (s.rgbOrder && !s.sixteen) {
                    // Green goes first, then red and blue together. These pixels are not
                    // premultiplied, so alpha scales the difference: from 100 towards 200 at alpha
                    // 128 adds 50.
                    for (uint32_t m : {0xFF00u, 0xFF00FFu})
                        out |= ((d & m) + ((((p & m) - (d & m)) * as) >> 8)) & m;
                } else {
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t m = s.m[c];
                        const uint32_t c8 = (p >> (16 - 8 * c)) & 0xFF;
                        // The two forms divide at different points to stay within 32 bits. For a
                        // 16-bit mask 255 * 255 * 0xF800 still fits, but with 0xFF0000 it would
                        // overflow, so there the product of colour and alpha is divided first.
                        out += s.sixteen ? ((((d & m) * (256 - as) + (c8 * as * m) / 256 + (m >> 1)) >> 8) & m)
                                         : ((((d & m) * (256 - as) + m * ((c8 * as) / 256) + (m >> 1)) >> 8) & m);
                    }
                }
                s.Put(x + i, y + j, out);
            }
        }
    }
    // Runs even when there were no bits or clipping left nothing, because the lock was taken
    // before either was known.
    UnlockSurface();
}
