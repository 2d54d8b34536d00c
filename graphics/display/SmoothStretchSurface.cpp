/*
 * Draws a smoothly scaled picture straight onto a locked surface with one byte per channel, row by
 * row. SmoothStretchRows filters the source, the result is premultiplied into display words, and a
 * row kernel lays these over the surface, tinted unless the colour is white. With SSE2, a white
 * two-tap stretch onto a surface in the values' channel order instead mixes, premultiplies and
 * blends in one pass, and a plain loop ends the row. Vector and scalar steps share the same
 * integer formulas and must change together, or pixels would differ by column and processor.
 */
#include "graphics/display/SmoothStretchSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "graphics/display/DDImage.h"
#include "graphics/memory/BlendKernels.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/SmoothStretchMix.h"
#include "graphics/memory/SmoothStretchRows.h"
#include "graphics/memory/SourceRows.h"
#include "graphics/display/SurfaceKernelRows.h"
#include "graphics/display/SurfaceKernels.h"

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// PremultiplyTwice eight pixels a step; unpacking and packing within 128-bit halves undo each
// other, so the pixels keep their order. Returns the pixels done.
__attribute__((target("avx2"))) int32_t PremultiplyTwiceAvx2(uint32_t* out, const uint32_t* values, int32_t n) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
    // Alpha, lane 3 of each pixel, is copied to all four lanes. The low 16 bits of each product
    // are enough: 255·255 = 65025, then at most 254·256 = 65024. Alpha 128 and channel 200 give
    // 25600 >> 8 = 100, then 100·129 >> 8 = 50.
    auto half = [&](__m256i v) __attribute__((target("avx2"))) {
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m256i x = _mm256_srli_epi16(_mm256_mullo_epi16(v, a), 8);
        const __m256i y = _mm256_srli_epi16(_mm256_mullo_epi16(x, _mm256_add_epi16(a, one)), 8);
        return _mm256_blendv_epi8(y, a, alphaLanes);
    };
    int32_t j = 0;
    // Whole groups of eight are done here; up to seven pixels remain, and PremultiplyTwice goes on
    // from the returned index.
    for (; j + 8 <= n; j += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + j));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_packus_epi16(half(_mm256_unpacklo_epi8(v, zero)), half(_mm256_unpackhi_epi8(v, zero))));
    }
    return j;
}
// Compiles in the AVX2 calls below; whether they run is still decided at run time by CurrentIsa.
#define VORN_PREMULTIPLY_AVX2 1

// Each pixel's colour channels ((a·v >> 8)·(a + 1)) >> 8 with alpha kept, on 16-bit lanes
// (four a pixel, alpha highest).
__attribute__((target("avx2"))) inline __m256i PremultiplyLanesAvx2(__m256i v, __m256i& alpha) {
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
    // Alpha goes back to the caller spread over all four lanes, ready for the 256 − alpha factor
    // of the blend.
    alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
    const __m256i x = _mm256_srli_epi16(_mm256_mullo_epi16(v, alpha), 8);
    const __m256i y = _mm256_srli_epi16(_mm256_mullo_epi16(x, _mm256_add_epi16(alpha, _mm256_set1_epi16(1))), 8);
    return _mm256_blendv_epi8(y, alpha, alphaLanes);
}

// The white smooth stretch of one row onto a surface whose channels lie in the values' order,
// eight columns a step from `j` while they reach `end`: the vertical mix, the premultiplication
// and the blend of the row kernels (d' = s + d·(256 − αs) >> 8, pixels of alpha 0 left) in one
// pass. Returns the first column not done.
__attribute__((target("avx2"))) size_t MixOverAvx2(uint32_t* out, const SmoothStretchRows::Taps& taps, size_t j,
                                                   size_t end, size_t width) {
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(taps.topWeight));
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(taps.bottomWeight));
    const __m256i k256 = _mm256_set1_epi16(256), colour = _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll);
    // The destination's alpha lane is masked to 0, so the sum carries the source's alpha. The
    // largest product, 255·256 = 65280, still fits a 16-bit lane. At alpha 128 a premultiplied 50
    // over 200 gives 50 + (200·128 >> 8) = 150.
    auto blend = [&](__m256i mixed, __m128i destination) __attribute__((target("avx2"))) {
        __m256i alpha;
        const __m256i s = PremultiplyLanesAvx2(mixed, alpha);
        const __m256i d = _mm256_and_si256(_mm256_cvtepu8_epi16(destination), colour);
        return _mm256_add_epi16(s, _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(k256, alpha)), 8));
    };
    // A step may run past `end` but not past `width`: the extra columns hold 0 and leave the
    // destination as it is. The returned column can therefore be greater than `end`.
    for (; j < end && j + 8 <= width; j += 8) {
        const __m256i first = MixFourColumnsAvx2(taps.top, taps.bottom, 4 * j, wa, wb);
        // A column takes four lanes, so sixteen lanes further on is column j + 4.
        const __m256i second = MixFourColumnsAvx2(taps.top, taps.bottom, 4 * j + 16, wa, wb);
        const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
        if (_mm256_testz_si256(_mm256_or_si256(first, second), alphaLanes)) continue;  // all clear
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + j));
        // Columns j..j+3 are the low half of the destination, j+4..j+7 the high one; packing
        // interleaves their 128-bit halves, the permutation restores the order.
        const __m256i blended = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(blend(first, _mm256_castsi256_si128(d)), blend(second, _mm256_extracti128_si256(d, 1))),
            0xD8);
        // At alpha 0 the blend would keep the colour bytes but write 0 into the destination's top
        // byte, so such pixels are taken back whole from d.
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(blended, 24), _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_blendv_epi8(blended, d, clear));
    }
    return j;
}
#endif

// Channel values (blue, green, red, alpha from the low byte) to the display word of a surface
// whose channels lie in that order: each colour ((a·v >> 8)·(a + 1)) >> 8, alpha kept.
void PremultiplyTwice(uint32_t* out, const uint32_t* values, int32_t n) {
    // The three loops share j, each taking over where the last one stopped: with AVX2, 15 pixels
    // go as 8, then 4, then 3 single ones.
    int32_t j = 0;
#if VORN_PREMULTIPLY_AVX2
    if (blend::CurrentIsa() == blend::Isa::kAvx2) j = PremultiplyTwiceAvx2(out, values, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto half = [&](__m128i v) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m128i x = _mm_srli_epi16(_mm_mullo_epi16(v, a), 8);
        const __m128i y = _mm_srli_epi16(_mm_mullo_epi16(x, _mm_add_epi16(a, one)), 8);
        return _mm_or_si128(_mm_and_si128(alphaLanes, a), _mm_andnot_si128(alphaLanes, y));
    };
    for (; j + 4 <= n; j += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero))));
    }
#endif
    for (; j < n; ++j) {
        const uint32_t v = values[j];
        const uint32_t a = v >> 24;
        uint32_t word = a << 24;
        // Widened to 32 bits, yet with the same two truncating shifts as the vectors; merging them
        // into one would change the rounding. An opaque 255 comes out as 254 in every variant.
        for (int k = 0; k < 3; ++k) word |= ((a * (v >> (8 * k) & 0xFF) >> 8) * (a + 1) >> 8) << (8 * k);
        out[j] = word;
    }
}

#if defined(__SSE2__)
// MixOverAvx2 four columns a step, with 128-bit vectors.
size_t MixOverSse2(uint32_t* out, const SmoothStretchRows::Taps& taps, size_t j, size_t end, size_t width) {
    const __m128i wa = _mm_set1_epi16(static_cast<short>(taps.topWeight));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(taps.bottomWeight));
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), k256 = _mm_set1_epi16(256);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // Two columns: premultiplied, then over the destination's two pixels (alpha lanes 0).
    auto blend = [&](__m128i v, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m128i x = _mm_srli_epi16(_mm_mullo_epi16(v, a), 8);
        const __m128i y = _mm_srli_epi16(_mm_mullo_epi16(x, _mm_add_epi16(a, one)), 8);
        const __m128i s = _mm_or_si128(_mm_and_si128(alphaLanes, a), _mm_andnot_si128(alphaLanes, y));
        const __m128i colour = _mm_andnot_si128(alphaLanes, d);
        return _mm_add_epi16(s, _mm_srli_epi16(_mm_mullo_epi16(colour, _mm_sub_epi16(k256, a)), 8));
    };
    for (; j < end && j + 4 <= width; j += 4) {
        const __m128i first = MixTwoColumnsSse2(taps.top, taps.bottom, 4 * j, wa, wb);
        const __m128i second = MixTwoColumnsSse2(taps.top, taps.bottom, 4 * j + 8, wa, wb);
        // Tests the alpha lanes of all four columns at once; when they are 0 the destination is
        // neither read nor written.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(first, second), alphaLanes), zero)) == 0xFFFF)
            continue;  // all clear
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + j));
        // Within a single 128-bit register, packing puts back the order that unpacking split, so
        // no permutation is needed as in MixOverAvx2.
        const __m128i blended =
            _mm_packus_epi16(blend(first, _mm_unpacklo_epi8(d, zero)), blend(second, _mm_unpackhi_epi8(d, zero)));
        const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(blended, 24), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended)));
    }
    return j;
}
#define VORN_SMOOTH_OVER_SSE2 1
#endif

}  // namespace

bool SmoothStretchOntoSurface(DDImage& target, MemoryImage& source, const IntRect& dest, const RealRect& srcReal,
                              const RgbaColor& color) {
    const surface_rows::Kernels* kernels = surface_rows::Active();
    // False is returned with no pixel written, when this path cannot serve the surface; having
    // nothing to draw, or failing to lock, counts as done and returns true.
    if (kernels == nullptr || target.mDDInterface == nullptr) return false;
    if (target.mNoLock || dest.width <= 0 || dest.height <= 0) return true;
    // From here on the surface is locked, and each return below has to unlock it first.
    if (!target.LockSurface()) return true;
    const SurfacePixels s(target.mLockedSurfaceDesc, *target.mDDInterface);
    if (!s.bytes) {
        target.UnlockSurface();
        return false;
    }
    // The window is the whole source pixels that the real rectangle touches. For x 2.25 and width
    // 3.5, left is 2 and the width is ceil(0.25 + 3.5) = 4, so columns 2 to 5, before clipping to
    // the picture.
    const int32_t left = static_cast<int32_t>(std::floor(srcReal.x));
    const int32_t top = static_cast<int32_t>(std::floor(srcReal.y));
    const IntRect window =
        IntRect(left, top, static_cast<int32_t>(std::ceil(srcReal.x - left + srcReal.width)),
                static_cast<int32_t>(std::ceil(srcReal.y - top + srcReal.height)))
            .Intersection(IntRect(0, 0, source.mWidth, source.mHeight));
    // An intersection without area is replaced by an empty rectangle, and the check below then
    // leaves before the filter is built.
    SourceRows rows(source, window.width > 0 && window.height > 0 ? window : IntRect(0, 0, 0, 0));
    if (window.width <= 0 || window.height <= 0 || !rows.Valid()) {
        target.UnlockSurface();
        return true;
    }
    const bool white = color.IsWhite();
    surface_rows::Tint tint;
    tint.a = static_cast<uint16_t>(ClampChannel(color.alpha));
    // The tint's colours are already multiplied by its alpha and stored by byte position in the
    // surface word: alpha 128 with channel 200 gives 25600 / 255 = 100.
    for (int c = 0; c < 3; ++c)
        tint.t[s.ByteOf(c)] = static_cast<uint16_t>(tint.a * SurfacePixels::Channel(color, c) / 255);
    SmoothStretchRows filter(rows, window, srcReal, dest.width, dest.height);
    // Kept per thread to spare an allocation on each call. Old words survive the resize, so a row
    // may read just the columns it has written itself.
    thread_local std::vector<uint32_t> words;
    words.resize(static_cast<size_t>(dest.width));
    // On a surface of 8-bit channels the display word of a cell is its channels, each weighted
    // twice by alpha (onto the clear picture, then premultiplied), at the channels' places.
    const DDInterface& d = *target.mDDInterface;
    const int32_t shift[3] = {d.mBlueShift, d.mGreenShift, d.mRedShift};
    const bool inPlace = shift[0] == 0 && shift[1] == 8 && shift[2] == 16;
    // The one-pass way has no tint step, writes channels in the values' order and mixes exactly
    // two rows, hence the three conditions.
    const bool fused = white && inPlace && filter.TwoTap();
    for (int32_t i = 0; i < dest.height; ++i) {
        // The pitch counts bytes and dest.x counts words, so x is added after the cast. dest is
        // not clipped here and must lie within the surface.
        auto* out = reinterpret_cast<uint32_t*>(s.base + static_cast<ptrdiff_t>(dest.y + i) * s.pitch) + dest.x;
        int32_t begin = 0, end = 0;
#if VORN_SMOOTH_OVER_SSE2
        if (fused) {
            // Whole vectors from a multiple of eight; the columns outside [begin, end) are 0.
            const SmoothStretchRows::Taps taps = filter.TapRows(i);
            if (taps.begin >= taps.end) continue;
            // For begin 13, end 30 and width 30, `from` is 8: AVX2 does columns 8 to 23, SSE2 24
            // to 27, and the loop below 28 and 29. Without AVX2, SSE2 does 8 to 27.
            size_t from = static_cast<size_t>(taps.begin) / 8 * 8;
#if VORN_PREMULTIPLY_AVX2
            if (blend::CurrentIsa() == blend::Isa::kAvx2)
                from = MixOverAvx2(out, taps, from, static_cast<size_t>(taps.end), words.size());
#endif
            begin = static_cast<int32_t>(MixOverSse2(out, taps, from, static_cast<size_t>(taps.end), words.size()));
            if (begin >= taps.end) continue;
            // The last columns, fewer than a vector, one by one by the same formulas.
            for (int32_t j = begin; j < taps.end; ++j) {
                uint32_t v = 0;
                for (size_t c = 0; c < 4; ++c) {
                    const size_t lane = 4 * static_cast<size_t>(j) + c;
                    v |= (taps.top[lane] * static_cast<uint32_t>(taps.topWeight) +
                          taps.bottom[lane] * static_cast<uint32_t>(taps.bottomWeight)) >> 16 << (8 * c);
                }
                uint32_t word = 0;
                PremultiplyTwice(&word, &v, 1);
                // Red and blue are scaled together in one multiplication, green apart; the masks
                // drop the fraction bits that spill into neighbouring channels. The destination's
                // top byte is masked out, so the word's alpha replaces it.
                const uint32_t keep = 256 - (word >> 24);
                if (word >= 0x1000000u)
                    out[j] = word + ((((out[j] & 0xFF00FF) * keep) >> 8) & 0xFF00FF) + ((((out[j] & 0xFF00) * keep) >> 8) & 0xFF00);
            }
            continue;
        }
#endif
        // begin and end are columns of the destination row, and values is indexed by the same
        // columns, so all three pointers below move by begin.
        const uint32_t* values = filter.Values(i, &begin, &end);
        if (begin >= end) continue;
        const int32_t n = end - begin;
        if (inPlace) {
            PremultiplyTwice(words.data() + begin, values + begin, n);
        } else {
            for (int32_t j = begin; j < end; ++j) {
                const uint32_t v = values[j];
                const uint32_t a = v >> 24;
                uint32_t word = a << 24;
                // The same formula as PremultiplyTwice, with each colour moved to the surface's
                // own place: with shifts 16, 8, 0 the lowest byte of the value lands in bits 16 to
                // 23.
                for (int k = 0; k < 3; ++k) word |= ((a * (v >> (8 * k) & 0xFF) >> 8) * (a + 1) >> 8) << shift[k];
                words[static_cast<size_t>(j)] = word;
            }
        }
        const surface_rows::Rows row =
            surface_rows::Rows::One(out + begin, words.data() + begin, nullptr, static_cast<size_t>(n));
        if (white)
            kernels->over(row);
        else
            kernels->tinted(row, tint);
    }
    target.UnlockSurface();
    return true;
}
