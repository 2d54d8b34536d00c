// The surface row kernels with 256-bit AVX2 vectors, compiled for that instruction set function
// by function and used only when the processor reports it.
#include "graphics/SurfaceKernelTable.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define SURFACE_TARGET __attribute__((target("avx2")))
#include "graphics/SurfaceKernelsVector.h"

namespace surface_rows {
namespace {

#define V256_FN SURFACE_TARGET static inline

// Eight pixels in a 256-bit register. Unpacking and packing work within each 128-bit lane, so a
// half holds pixels 0, 1, 4, 5 or 2, 3, 6, 7 and packing restores the order; the per-pixel
// spreading (PerPixel16) follows the same lanes.
struct V256 {
    using R = __m256i;
    static constexpr size_t kPixels = 8;

    V256_FN R Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    V256_FN void Store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    V256_FN R Zero() { return _mm256_setzero_si256(); }
    V256_FN R Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    V256_FN R Set16x4(uint16_t b0, uint16_t b1, uint16_t b2, uint16_t b3) {
        return _mm256_set1_epi64x(static_cast<long long>(uint64_t{b3} << 48 | uint64_t{b2} << 32 |
                                                         uint64_t{b1} << 16 | b0));
    }
    V256_FN R Or(R a, R b) { return _mm256_or_si256(a, b); }
    V256_FN R And(R a, R b) { return _mm256_and_si256(a, b); }
    V256_FN R AndNot(R mask, R v) { return _mm256_andnot_si256(mask, v); }
    V256_FN R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    V256_FN R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
    V256_FN R Sub32(R a, R b) { return _mm256_sub_epi32(a, b); }
    V256_FN R Mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    V256_FN R Mulhi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    V256_FN R Srli16(R a, int k) { return _mm256_srli_epi16(a, k); }
    V256_FN R Srli32(R a, int k) { return _mm256_srli_epi32(a, k); }
    V256_FN R Cmpeq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    V256_FN R AddsU8(R a, R b) { return _mm256_adds_epu8(a, b); }
    V256_FN R PackUs16(R a, R b) { return _mm256_packus_epi16(a, b); }
    V256_FN R Packs32(R a, R b) { return _mm256_packs_epi32(a, b); }
    V256_FN R Unpacklo16(R a, R b) { return _mm256_unpacklo_epi16(a, b); }
    V256_FN R Unpacklo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    V256_FN R Unpackhi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    V256_FN R Lo(R v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    V256_FN R Hi(R v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    V256_FN R Select(R mask, R a, R b) { return _mm256_blendv_epi8(b, a, mask); }
    V256_FN bool All(R mask) { return _mm256_movemask_epi8(mask) == -1; }
};

template <>
const Kernels* Narrower<V256>() {
    return kSse2Kernels;
}

}  // namespace

const Kernels* const kAvx2Kernels = &VectorKernels<V256>::kTable;

}  // namespace surface_rows

#else

const surface_rows::Kernels* const surface_rows::kAvx2Kernels = nullptr;

#endif
