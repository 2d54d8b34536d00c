#pragma once
// The vertical mix of the smooth stretch's two-tap rows in vectors: (top·wa + bottom·wb) >> 16
// of each 16-bit channel sum, with full 32-bit products, as 16-bit lanes.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

// Columns at, at + 1 (eight sums from `at` lanes on) in one 128-bit register.
inline __m128i MixTwoColumnsSse2(const uint16_t* top, const uint16_t* bottom, size_t at, __m128i wa, __m128i wb) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + at));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + at));
    const __m128i tl = _mm_mullo_epi16(t, wa), th = _mm_mulhi_epu16(t, wa);
    const __m128i ul = _mm_mullo_epi16(u, wb), uh = _mm_mulhi_epu16(u, wb);
    const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(ul, uh));
    const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(ul, uh));
    return _mm_packs_epi32(_mm_srli_epi32(lo, 16), _mm_srli_epi32(hi, 16));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORN_SMOOTH_MIX_AVX2 1

// Columns at..at + 3 (sixteen sums from `at` lanes on): the low 128-bit half holds the first two
// columns, the high half the next two.
__attribute__((target("avx2"))) inline __m256i MixFourColumnsAvx2(const uint16_t* top, const uint16_t* bottom,
                                                                  size_t at, __m256i wa, __m256i wb) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + at));
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + at));
    const __m256i tl = _mm256_mullo_epi16(t, wa), th = _mm256_mulhi_epu16(t, wa);
    const __m256i ul = _mm256_mullo_epi16(u, wb), uh = _mm256_mulhi_epu16(u, wb);
    const __m256i lo = _mm256_add_epi32(_mm256_unpacklo_epi16(tl, th), _mm256_unpacklo_epi16(ul, uh));
    const __m256i hi = _mm256_add_epi32(_mm256_unpackhi_epi16(tl, th), _mm256_unpackhi_epi16(ul, uh));
    return _mm256_packs_epi32(_mm256_srli_epi32(lo, 16), _mm256_srli_epi32(hi, 16));
}
#endif
