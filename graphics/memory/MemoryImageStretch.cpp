/*
 * Scales a source rectangle onto a destination rectangle, either by nearest sample or through a
 * smoothing filter. BlitStretched clips both rectangles together and picks the path. The fast path
 * gathers one source row at a time through a precomputed column table and passes it to the shared
 * row kernels. The smooth path has SmoothStretchRows produce each output row, then blends it with
 * SmoothOverRow, whose AVX2, SSE2 and scalar stages follow the same arithmetic, so a pixel's
 * result does not depend on the stage that handles it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/BlitGeometry.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/PixelColor.h"
#include "graphics/memory/SmoothStretchRows.h"
#include "graphics/memory/SourceRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// This only decides whether the AVX2 code is compiled. The function carries its own target
// attribute, so the file needs no AVX2 flag, and CurrentIsa decides at run time whether it is
// called.
#define VORN_SMOOTH_OVER_AVX2 1
#endif

namespace {

// The smooth stretch's blend of a straight-alpha value v onto a pixel d: each colour
// (a·v >> 8) + (d·(256 − a) >> 8), alpha da + (255 − da)·a / 255; d kept where a is 0.
inline uint32_t SmoothOverPixel(uint32_t v, uint32_t d) {
    const uint32_t a = v >> 24;
    // A shortcut only: with a = 0 the formulas below also give back d. For a = 128, a channel of
    // 200 over 100 gives 100 + 50 = 150.
    if (a == 0) return d;
    const uint32_t da = d >> 24;
    auto mix = [&](int k) { return (a * (v >> (8 * k) & 0xFF) >> 8) + (((d >> (8 * k)) & 0xFF) * (256 - a) >> 8); };
    return (da + (255 - da) * a / 255) << 24 | mix(2) << 16 | mix(1) << 8 | mix(0);
}

#if VORN_SMOOTH_OVER_AVX2
// SmoothOverPixel eight pixels a step on 16-bit lanes; (x·0x8081) >> 23 is x / 255 for
// x < 65536. Unpacking and packing within 128-bit halves undo each other. Returns the pixels done.
__attribute__((target("avx2"))) size_t SmoothOverAvx2(uint32_t* out, const uint32_t* values, size_t n) {
    const __m256i zero = _mm256_setzero_si256(), k255 = _mm256_set1_epi16(255), k256 = _mm256_set1_epi16(256);
    const __m256i div255 = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
    auto half = [&](__m256i v, __m256i d) __attribute__((target("avx2"))) {
        // Selector 0xFF copies lane 3, the alpha, over all four lanes of each pixel, so one
        // multiply serves every channel.
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m256i da = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(d, 0xFF), 0xFF);
        const __m256i colour = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(v, a), 8),
                                                _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(k256, a)), 8));
        // The high half of the product is already shifted by 16, so 7 more make 23. With da = 55
        // and a = 128, 200 * 128 = 25600 and the result is 100, the same as 25600 / 255. The
        // product never exceeds 65025, so it fits an unsigned 16-bit lane.
        const __m256i alpha = _mm256_add_epi16(
            da, _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_sub_epi16(k255, da), a), div255), 7));
        return _mm256_blendv_epi8(colour, alpha, alphaLanes);
    };
    size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + j));
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(v, 24), zero);
        // Eight fully transparent values leave the destination as it is, so both its load and its
        // store are skipped.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + j));
        const __m256i mixed = _mm256_packus_epi16(half(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(d, zero)),
                                                  half(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(d, zero)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_blendv_epi8(mixed, d, clear));
    }
    return j;
}
#endif

// SmoothOverPixel over a row, in vectors where the chosen instruction set has them.
void SmoothOverRow(uint32_t* out, const uint32_t* values, size_t n) {
    size_t j = 0;
    const blend::Isa isa = blend::CurrentIsa();
#if VORN_SMOOTH_OVER_AVX2
    // Each stage continues at j where the one before stopped. For n = 23 with AVX2, this one does
    // 16 pixels, the SSE2 loop 4 and the scalar loop the last 3.
    if (isa == blend::Isa::kAvx2) j = SmoothOverAvx2(out, values, n);
#endif
#if defined(__SSE2__)
    if (isa != blend::Isa::kScalar) {
        const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k256 = _mm_set1_epi16(256);
        const __m128i div255 = _mm_set1_epi16(static_cast<short>(0x8081));
        // The arguments run from the highest lane down, so the set lanes are 7 and 3, the alphas
        // of the two unpacked pixels.
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        auto half = [&](__m128i v, __m128i d) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
            const __m128i da = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
            const __m128i colour = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(v, a), 8),
                                                 _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(k256, a)), 8));
            const __m128i alpha =
                _mm_add_epi16(da, _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_sub_epi16(k255, da), a), div255), 7));
            // SSE2 has no byte blend instruction, so the mask picks alpha or colour with and,
            // andnot and or.
            return _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour));
        };
        for (; j + 4 <= n; j += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + j));
            const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero);
            if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + j));
            const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(d, zero)),
                                                   half(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(d, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                             _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed)));
        }
    }
#endif
    // Handles the tail, or the whole row when no vector stage ran.
    for (; j < n; ++j) out[j] = SmoothOverPixel(values[j], out[j]);
}

}  // namespace

void MemoryImage::BlitStretched(Image* source, const IntRect& destRect, const IntRect& srcRect,
                                const IntRect& clip, const RgbaColor& color, int32_t,
                                bool fast) {
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (src == nullptr || !RectInside(srcRect, src->mWidth, src->mHeight)) return;
    IntRect dest;
    RealRect srcReal;
    const IntRect area = clip.Intersection(IntRect(0, 0, mWidth, mHeight));
    // Clipping adjusts the source along with the destination, which is why the source rectangle
    // becomes fractional from here on.
    if (!ClipStretchRects(destRect, dest, srcRect, area, srcReal)) return;
    if (fast)
        BlitStretchedFast(src, dest, srcReal, color);
    else
        BlitStretchedSmooth(src, dest, srcReal);
}

void MemoryImage::BlitStretchedFast(MemoryImage* source, const IntRect& destRect,
                                    const RealRect& srcRect, const RgbaColor& color) {
    const IntRect dest = destRect.Intersection(IntRect(0, 0, mWidth, mHeight));
    // A destination reaching outside the image is refused rather than trimmed: srcRect belongs to
    // the full destRect, and trimming one alone would change the scale and shift the picture.
    if (dest.width <= 0 || dest.height <= 0 || dest != destRect) return;
    uint32_t* bits = GetBits();
    const uint32_t* srcBits = source->GetBits();
    // The size tests also protect the clamps below, which need an upper bound of at least 0.
    if (bits == nullptr || srcBits == nullptr || source->mWidth <= 0 || source->mHeight <= 0)
        return;
    const double fx = srcRect.width / dest.width;
    const double fy = srcRect.height / dest.height;
    // Source columns once per blit; the nearest sample truncates.
    std::vector<int32_t> column(dest.width);
    // Four source columns stretched to eight give fx = 0.5 and columns 0, 0, 1, 1, 2, 2, 3, 3. The
    // clamp keeps a sample that lands on or past the edge inside the source row.
    for (int32_t j = 0; j < dest.width; ++j)
        column[j] = std::clamp(static_cast<int32_t>(srcRect.x + j * fx), 0, source->mWidth - 1);
    std::vector<uint32_t> gathered(dest.width);
    const bool white = color == gWhiteColor;
    const blend::Tint tint = ToTint(color);
    // No clamped row equals -1, so the first pass always fills the buffer.
    int32_t gatheredRow = -1;  // enlarged pictures sample each source row for several rows
    for (int32_t i = 0; i < dest.height; ++i) {
        const int32_t sy = std::clamp(static_cast<int32_t>(srcRect.y + i * fy), 0, source->mHeight - 1);
        if (sy != gatheredRow) {
            const uint32_t* in = srcBits + static_cast<size_t>(sy) * source->mWidth;
            for (int32_t j = 0; j < dest.width; ++j) gathered[j] = in[column[j]];
            gatheredRow = sy;
        }
        uint32_t* out = bits + static_cast<size_t>(dest.y + i) * mWidth + dest.x;
        if (white)
            blend::BlitRow(out, gathered.data(), dest.width);
        else
            blend::BlitRowTinted(out, gathered.data(), dest.width, tint);
    }
    MarkPixelsChanged();
}

void MemoryImage::BlitStretchedSmooth(MemoryImage* source, const IntRect& destRect,
                                      const RealRect& srcRect) {
    const IntRect dest = destRect.Intersection(IntRect(0, 0, mWidth, mHeight));
    if (dest.width <= 0 || dest.height <= 0 || dest != destRect) return;
    const int32_t left = static_cast<int32_t>(std::floor(srcRect.x));
    const int32_t top = static_cast<int32_t>(std::floor(srcRect.y));
    // The window is the smallest block of whole pixels around the fractional rectangle. For x =
    // 1.5 and width 2.25, left is 1 and the width is ceil(2.75) = 3, so columns 1 to 3 are
    // covered. The intersection then drops whatever lies outside the source.
    const IntRect window =
        IntRect(left, top, static_cast<int32_t>(std::ceil(srcRect.x - left + srcRect.width)),
                static_cast<int32_t>(std::ceil(srcRect.y - top + srcRect.height)))
            .Intersection(IntRect(0, 0, source->mWidth, source->mHeight));
    if (window.width <= 0 || window.height <= 0) return;
    uint32_t* bits = GetBits();
    SourceRows rows(*source, window);
    if (bits == nullptr || !rows.Valid()) return;
    SmoothStretchRows filter(rows, window, srcRect, dest.width, dest.height);
    for (int32_t i = 0; i < dest.height; ++i) {
        int32_t begin = 0, end = 0;
        // The returned row is indexed by destination column, and begin and end limit the part to
        // blend; columns outside them keep their old pixels.
        const uint32_t* values = filter.Values(i, &begin, &end);
        uint32_t* out = bits + static_cast<size_t>(dest.y + i) * mWidth + dest.x;
        // The test must come before the cast, because a negative length would turn into a huge
        // size_t.
        if (begin < end) SmoothOverRow(out + begin, values + begin, static_cast<size_t>(end - begin));
    }
    MarkPixelsChanged();
}
