// The row kernels with 256-bit AVX2 vectors, compiled for that instruction set function by
// function and used only when the processor reports it. The last pixels of a row (fewer than
// eight) go to the SSE2 kernels.
#include "graphics/BlendKernelTable.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define BLEND_TARGET __attribute__((target("avx2")))
#include "graphics/BlendKernelsVector.h"

namespace blend {
namespace {

#define V256_FN BLEND_TARGET static inline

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
    V256_FN R Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
        return _mm256_set1_epi64x(static_cast<long long>(uint64_t{a} << 48 | uint64_t{r} << 32 |
                                                         uint64_t{g} << 16 | b));
    }
    V256_FN R And(R a, R b) { return _mm256_and_si256(a, b); }
    V256_FN R Or(R a, R b) { return _mm256_or_si256(a, b); }
    V256_FN R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    V256_FN R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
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
    V256_FN bool AllZero(R v) { return _mm256_testz_si256(v, v); }
    V256_FN bool AllAlphaZero(R v) { return _mm256_testz_si256(v, Set32(kAlphaMask)); }
    V256_FN bool AllAlphaFull(R v) { return _mm256_testc_si256(v, Set32(kAlphaMask)); }
};

template <>
const KernelTable& VectorKernels<V256>::Narrower() {
    return *kSse2Kernels;
}

}  // namespace

const KernelTable* const kAvx2Kernels = &VectorKernels<V256>::kTable;

}  // namespace blend

#else

const blend::KernelTable* const blend::kAvx2Kernels = nullptr;

#endif
