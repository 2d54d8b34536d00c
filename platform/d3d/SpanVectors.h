#pragma once
// Four pixels at a time for the span loops of the frame format: bilinear filtering, modulation
// by one colour and the alpha blend, each with the integer arithmetic of PixelMath.h so that
// both give the same bits. Pixels sit in 32-bit lanes as 0xAARRGGBB; the arithmetic runs in
// 16-bit lanes, two pixels to a register, where every intermediate stays below 65536.
#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace platform::d3d::span4 {

inline __m128i Lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// Each pixel's alpha in all four of its lanes.
inline __m128i Alpha16(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }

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

// The modulation weights of a colour (c + c / 128 per channel), for both pixels of a register.
inline __m128i TintWeights(uint32_t tint) {
    auto w = [&](int shift) {
        const uint32_t c = (tint >> shift) & 0xFF;
        return static_cast<short>(c + (c >> 7));
    };
    return _mm_set_epi16(w(24), w(16), w(8), w(0), w(24), w(16), w(8), w(0));
}

// Every channel of four pixels times the colour's (Modulate).
inline __m128i Modulate4(__m128i p, __m128i weights) {
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(Lo16(p), weights), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(Hi16(p), weights), 8);
    return _mm_packus_epi16(lo, hi);
}

// Two pixels of source over two opaque target pixels, 16-bit lanes, as BlendAlpha computes
// alpha 1..254: red and green (S·a + D·(256 − a)) >> 8, blue (S·a >> 8) + (D·(256 − a) >> 8).
inline __m128i Over16(__m128i s, __m128i d) {
    const __m128i a = Alpha16(s);
    const __m128i p = _mm_mullo_epi16(s, a);
    const __m128i q = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), a));
    const __m128i joint = _mm_srli_epi16(_mm_add_epi16(p, q), 8);
    const __m128i apart = _mm_add_epi16(_mm_srli_epi16(p, 8), _mm_srli_epi16(q, 8));
    const __m128i blue = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    return _mm_or_si128(_mm_and_si128(blue, apart), _mm_andnot_si128(blue, joint));
}

// Four source pixels over four target pixels as Put<kBlendAlpha> leaves them: alpha 255 copied,
// alpha 0 leaving the target, the others blended with alpha 255.
inline __m128i BlendAlpha4(__m128i s, __m128i d) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i sa = _mm_and_si128(s, alphaMask);
    const __m128i opaque = _mm_cmpeq_epi32(sa, alphaMask);
    const __m128i clear = _mm_cmpeq_epi32(sa, _mm_setzero_si128());
    const __m128i mixed = _mm_or_si128(_mm_packus_epi16(Over16(Lo16(s), Lo16(d)), Over16(Hi16(s), Hi16(d))), alphaMask);
    const __m128i keep = _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d));
    return _mm_or_si128(keep, _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed));
}

inline __m128i Load4(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store4(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Alpha of all four 0 (nothing to draw) or all 255 (a plain copy).
inline int AlphaClass4(__m128i s) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i sa = _mm_and_si128(s, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) return 255;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_setzero_si128())) == 0xFFFF) return 0;
    return 1;
}

}  // namespace platform::d3d::span4
#endif
