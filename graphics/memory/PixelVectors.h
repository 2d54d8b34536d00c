#pragma once
// The pixel-vector operations the vector blit kernels are written in: four 32-bit pixels in a
// 128-bit SSE2 register, or eight in a 256-bit AVX2 register. The AVX2 operations carry their
// own target attribute, so only the files that pick them at run time need the instructions.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#define PIXEL_VECTORS_AVX2 __attribute__((target("avx2")))

namespace pixel_vectors {

constexpr uint32_t kAlphaBits = 0xFF000000u;

// Four pixels in a 128-bit register; each half of 16-bit lanes holds two.
struct V128 {
    using R = __m128i;
    static constexpr size_t kPixels = 4;

    static R Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void Store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static R Set16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    // Four 16-bit lanes repeated, the first argument lowest.
    static R Set16x4(uint16_t l0, uint16_t l1, uint16_t l2, uint16_t l3) {
        return _mm_set1_epi64x(static_cast<long long>(uint64_t{l3} << 48 | uint64_t{l2} << 32 |
                                                      uint64_t{l1} << 16 | l0));
    }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    // ~mask & v
    static R AndNot(R mask, R v) { return _mm_andnot_si128(mask, v); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    static R Add32(R a, R b) { return _mm_add_epi32(a, b); }
    static R Sub32(R a, R b) { return _mm_sub_epi32(a, b); }
    static R Mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R Mulhi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R Srli16(R a, int k) { return _mm_srli_epi16(a, k); }
    static R Slli16(R a, int k) { return _mm_slli_epi16(a, k); }
    static R Srli32(R a, int k) { return _mm_srli_epi32(a, k); }
    static R Slli32(R a, int k) { return _mm_slli_epi32(a, k); }
    static R Cmpeq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R AddsU8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R SubsU8(R a, R b) { return _mm_subs_epu8(a, b); }
    static R PackUs16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R Packs32(R a, R b) { return _mm_packs_epi32(a, b); }
    static R Unpacklo16(R a, R b) { return _mm_unpacklo_epi16(a, b); }
    static R Unpacklo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
    static R Unpackhi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
    static R Lo(R v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static R Hi(R v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // The channels times 256.
    static R LoHigh(R v) { return _mm_unpacklo_epi8(_mm_setzero_si128(), v); }
    static R HiHigh(R v) { return _mm_unpackhi_epi8(_mm_setzero_si128(), v); }
    // Each pixel's alpha in its four lanes, from the unpacked half.
    static R AlphaLanes(R v16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, 0xFF), 0xFF); }
    static R AlphaLo(R, R lo16) { return AlphaLanes(lo16); }
    static R AlphaHi(R, R hi16) { return AlphaLanes(hi16); }
    // Each pixel's alpha in the high byte of both 16-bit lanes.
    static R AlphaHighPairs(R v) {
        const R a = _mm_and_si128(v, Set32(kAlphaBits));
        return _mm_or_si128(a, _mm_srli_epi32(a, 16));
    }
    static R Select(R mask, R a, R b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    // Byte 1 of each pixel from `green`, the others from `other` (whose byte 1 is 0).
    static R WithGreenByte(R other, R green) { return _mm_or_si128(other, And(green, Set32(0xFF00))); }
    static R SelectGreen(R other, R green) { return Select(Set16x4(0, 0xFFFF, 0, 0), green, other); }
    static R SelectBlue(R other, R blue) { return Select(Set16x4(0xFFFF, 0, 0, 0), blue, other); }
    static bool All(R mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    static bool AllZero(R v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, Zero())) == 0xFFFF; }
    static bool AllAlphaZero(R v) { return AllZero(And(v, Set32(kAlphaBits))); }
    static bool AllAlphaFull(R v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(v, 24), Set32(255))) == 0xFFFF;
    }
};

#define V256_FN PIXEL_VECTORS_AVX2 static inline

// Eight pixels in a 256-bit register. Unpacking, packing and byte shuffles work within each
// 128-bit lane, so a half holds pixels 0, 1, 4, 5 or 2, 3, 6, 7 and packing restores the order.
struct V256 {
    using R = __m256i;
    static constexpr size_t kPixels = 8;

    V256_FN R Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    V256_FN void Store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    V256_FN R Zero() { return _mm256_setzero_si256(); }
    V256_FN R Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    V256_FN R Set16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    V256_FN R Set16x4(uint16_t l0, uint16_t l1, uint16_t l2, uint16_t l3) {
        return _mm256_set1_epi64x(static_cast<long long>(uint64_t{l3} << 48 | uint64_t{l2} << 32 |
                                                         uint64_t{l1} << 16 | l0));
    }
    V256_FN R And(R a, R b) { return _mm256_and_si256(a, b); }
    V256_FN R Or(R a, R b) { return _mm256_or_si256(a, b); }
    V256_FN R AndNot(R mask, R v) { return _mm256_andnot_si256(mask, v); }
    V256_FN R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    V256_FN R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    V256_FN R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
    V256_FN R Sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
    V256_FN R Mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    V256_FN R Mulhi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    V256_FN R Srli16(R a, int k) { return _mm256_srli_epi16(a, k); }
    V256_FN R Slli16(R a, int k) { return _mm256_slli_epi16(a, k); }
    V256_FN R Srli32(R a, int k) { return _mm256_srli_epi32(a, k); }
    V256_FN R Slli32(R a, int k) { return _mm256_slli_epi32(a, k); }
    V256_FN R Cmpeq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    V256_FN R AddsU8(R a, R b) { return _mm256_adds_epu8(a, b); }
    V256_FN R SubsU8(R a, R b) { return _mm256_subs_epu8(a, b); }
    V256_FN R PackUs16(R a, R b) { return _mm256_packus_epi16(a, b); }
    V256_FN R Packs32(R a, R b) { return _mm256_packs_epi32(a, b); }
    V256_FN R Unpacklo16(R a, R b) { return _mm256_unpacklo_epi16(a, b); }
    V256_FN R Unpacklo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    V256_FN R Unpackhi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    V256_FN R Lo(R v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    V256_FN R Hi(R v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    V256_FN R LoHigh(R v) { return _mm256_unpacklo_epi8(_mm256_setzero_si256(), v); }
    V256_FN R HiHigh(R v) { return _mm256_unpackhi_epi8(_mm256_setzero_si256(), v); }
    // Each pixel's alpha byte in its four 16-bit lanes, straight from the packed pixels.
    V256_FN R AlphaLo(R v, R) {
        const R pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                        3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
        return _mm256_shuffle_epi8(v, pick);
    }
    V256_FN R AlphaHi(R v, R) {
        const R pick = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                        11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
        return _mm256_shuffle_epi8(v, pick);
    }
    // Each pixel's alpha in the high byte of both 16-bit lanes.
    V256_FN R AlphaHighPairs(R v) {
        const R pick = _mm256_setr_epi8(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15,
                                        -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15);
        return _mm256_shuffle_epi8(v, pick);
    }
    V256_FN R Select(R mask, R a, R b) { return _mm256_blendv_epi8(b, a, mask); }
    // Byte 1 of each pixel from `green`, the others from `other`.
    V256_FN R WithGreenByte(R other, R green) { return Select(Set32(0xFF00), green, other); }
    V256_FN R SelectGreen(R other, R green) { return _mm256_blend_epi16(other, green, 0x22); }
    V256_FN R SelectBlue(R other, R blue) { return _mm256_blend_epi16(other, blue, 0x11); }
    V256_FN bool All(R mask) { return _mm256_movemask_epi8(mask) == -1; }
    V256_FN bool AllZero(R v) { return _mm256_testz_si256(v, v); }
    V256_FN bool AllAlphaZero(R v) { return _mm256_testz_si256(v, Set32(kAlphaBits)); }
    V256_FN bool AllAlphaFull(R v) { return _mm256_testc_si256(v, Set32(kAlphaBits)); }
};

#undef V256_FN

}  // namespace pixel_vectors

#endif
