#pragma once
// Bilinear filtering of four pixels at a time for the span loops of the frame format, with the
// integer arithmetic of Bilerp (PixelMath.h) so that both give the same bits. Pixels sit in
// 32-bit lanes as 0xAARRGGBB; the arithmetic runs in 16-bit lanes, two pixels to a register,
// where every intermediate stays below 65536.
#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace platform::d3d::span4 {

inline __m128i Lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// Per channel (a x (256 - f) + b x f) >> 8, f per pixel in all four of its lanes (0..255).
inline __m128i Lerp16(__m128i a, __m128i b, __m128i f) {
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), f);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inv), _mm_mullo_epi16(b, f)), 8);
}

// Two 8-bit weights as the lanes of two pixels: w0 in the low pixel, w1 in the high.
inline __m128i Weights2(uint32_t w0, uint32_t w1) {
    return _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(w0)), _mm_set1_epi16(static_cast<short>(w1)));
}

// Bilinear samples of four pixels: for pixel k, rows r0[k], r1[k] and the left texel at column
// x[k] (x[k] + 1 inside the texture), weights fx[k], fy[k] as Bilerp takes them.
inline __m128i Bilinear4(const uint8_t* const r0[4], const uint8_t* const r1[4], const int32_t x[4],
                         const uint32_t fx[4], const uint32_t fy[4]) {
    auto pair = [](const uint8_t* row, int32_t i) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * static_cast<size_t>(i)));
    };
    // [left0, right0, left1, right1] and [left2, right2, left3, right3] of each row.
    const __m128i t01 = _mm_unpacklo_epi64(pair(r0[0], x[0]), pair(r0[1], x[1]));
    const __m128i t23 = _mm_unpacklo_epi64(pair(r0[2], x[2]), pair(r0[3], x[3]));
    const __m128i b01 = _mm_unpacklo_epi64(pair(r1[0], x[0]), pair(r1[1], x[1]));
    const __m128i b23 = _mm_unpacklo_epi64(pair(r1[2], x[2]), pair(r1[3], x[3]));
    auto left = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    auto right = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const __m128i tl = left(t01, t23), tr = right(t01, t23), bl = left(b01, b23), br = right(b01, b23);
    const __m128i fxLo = Weights2(fx[0], fx[1]), fxHi = Weights2(fx[2], fx[3]);
    const __m128i fyLo = Weights2(fy[0], fy[1]), fyHi = Weights2(fy[2], fy[3]);
    const __m128i lo = Lerp16(Lerp16(Lo16(tl), Lo16(tr), fxLo), Lerp16(Lo16(bl), Lo16(br), fxLo), fyLo);
    const __m128i hi = Lerp16(Lerp16(Hi16(tl), Hi16(tr), fxHi), Lerp16(Hi16(bl), Hi16(br), fxHi), fyHi);
    return _mm_packus_epi16(lo, hi);
}

inline void Store4(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

}  // namespace platform::d3d::span4
#endif
