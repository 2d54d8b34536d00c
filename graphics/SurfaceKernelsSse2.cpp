// The surface row kernels with 128-bit SSE2 vectors (always there on x86-64).
#include "graphics/SurfaceKernelTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#define SURFACE_TARGET
#include "graphics/SurfaceKernelsVector.h"

namespace surface_rows {
namespace {

// Four pixels in a 128-bit register; each half of 16-bit lanes holds two.
struct V128 {
    using R = __m128i;
    static constexpr size_t kPixels = 4;

    // Reads 16 bytes from an address that needs no 16-byte alignment, so a row may begin at any
    // pixel, but four whole pixels must remain from p.
    static R Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void Store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    // b0 lands in the lowest 16 bits and the group of four repeats in both 64-bit halves, matching
    // two pixels widened to 16 bits a channel.
    static R Set16x4(uint16_t b0, uint16_t b1, uint16_t b2, uint16_t b3) {
        return _mm_set1_epi64x(static_cast<long long>(uint64_t{b3} << 48 | uint64_t{b2} << 32 |
                                                      uint64_t{b1} << 16 | b0));
    }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    // ~mask & v
    static R AndNot(R mask, R v) { return _mm_andnot_si128(mask, v); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Add32(R a, R b) { return _mm_add_epi32(a, b); }
    static R Sub32(R a, R b) { return _mm_sub_epi32(a, b); }
    static R Mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    // Keeps the upper half of the unsigned 32-bit product: 0x8000 times 0x0100 gives 0x0080.
    static R Mulhi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R Srli16(R a, int k) { return _mm_srli_epi16(a, k); }
    static R Srli32(R a, int k) { return _mm_srli_epi32(a, k); }
    static R Cmpeq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R AddsU8(R a, R b) { return _mm_adds_epu8(a, b); }
    // Lanes are read as signed and clamped to a byte: 300 becomes 255, while 0x8000 and above
    // become 0.
    static R PackUs16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R Packs32(R a, R b) { return _mm_packs_epi32(a, b); }
    static R Unpacklo16(R a, R b) { return _mm_unpacklo_epi16(a, b); }
    static R Unpacklo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
    static R Unpackhi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
    // Interleaving with zero bytes widens pixels 0 and 1; Hi widens 2 and 3, so PackUs16(Lo, Hi)
    // restores their order.
    static R Lo(R v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static R Hi(R v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // Chooses bit by bit, so each mask lane must be all ones or all zeros to pick a whole value.
    static R Select(R mask, R a, R b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static bool All(R mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
};

template <>
const Kernels* Narrower<V128>() {
    // Four pixels is the narrowest vector table, so there is none to hand down to.
    return nullptr;
}

}  // namespace

const Kernels* const kSse2Kernels = &VectorKernels<V128>::kTable;

}  // namespace surface_rows

#else

// The pointer is still defined without SSE2, so code naming it links and can test it for null.
const surface_rows::Kernels* const surface_rows::kSse2Kernels = nullptr;

#endif
