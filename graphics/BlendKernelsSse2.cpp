/*
 * Maps the operations needed by the kernel templates of BlendKernelsVector.h onto SSE2
 * instructions and publishes the resulting table. The templates load four pixels, widen their
 * bytes to 16-bit lanes with Lo and Hi, calculate there and pack the halves back into bytes.
 * Without SSE2 in the build the table pointer is null, which TableOf reports as an unsupported
 * set.
 */
#include "graphics/BlendKernelTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#define BLEND_TARGET
#include "graphics/BlendKernelsVector.h"

namespace blend {
namespace {

// Four pixels in a 128-bit register; each half of 16-bit lanes holds two.
struct V128 {
    using R = __m128i;
    static constexpr size_t kPixels = 4;

    // Unaligned access, since a row may start at any pixel.
    static R Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void Store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static R Set16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    // Blue goes into the lowest lane, matching the lane order that Lo and Hi produce from a pixel.
    static R Set16x4(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
        return _mm_set1_epi64x(static_cast<long long>(uint64_t{a} << 48 | uint64_t{r} << 32 |
                                                      uint64_t{g} << 16 | b));
    }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    static R Mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    // The unsigned form is needed because operands go above 32767: LoHigh gives lanes of up to 255
    // * 256 = 65280.
    static R Mulhi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R Srli16(R a, int k) { return _mm_srli_epi16(a, k); }
    static R Slli16(R a, int k) { return _mm_slli_epi16(a, k); }
    static R Srli32(R a, int k) { return _mm_srli_epi32(a, k); }
    static R Slli32(R a, int k) { return _mm_slli_epi32(a, k); }
    static R Cmpeq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R AddsU8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R SubsU8(R a, R b) { return _mm_subs_epu8(a, b); }
    // Reads the lanes as signed, so a lane of 0x8000 or more would become 0; the lanes must
    // already be shifted down to the byte range.
    static R PackUs16(R a, R b) { return _mm_packus_epi16(a, b); }
    static R Lo(R v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static R Hi(R v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // The channels times 256.
    static R LoHigh(R v) { return _mm_unpacklo_epi8(_mm_setzero_si128(), v); }
    static R HiHigh(R v) { return _mm_unpackhi_epi8(_mm_setzero_si128(), v); }
    // Each pixel's alpha in its four lanes, from the unpacked half.
    static R AlphaLanes(R v16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, 0xFF), 0xFF); }
    // SSE2 has no byte shuffle, so the alpha comes from the unpacked half and the packed pixels go
    // unused; V256 does the reverse.
    static R AlphaLo(R, R lo16) { return AlphaLanes(lo16); }
    static R AlphaHi(R, R hi16) { return AlphaLanes(hi16); }
    // Each pixel's alpha in the high byte of both 16-bit lanes.
    static R AlphaHighPairs(R v) {
        const R a = _mm_and_si128(v, Set32(kAlphaMask));
        // An alpha of 0x80 gives 0x80000000 | 0x00008000 = 0x80008000.
        return _mm_or_si128(a, _mm_srli_epi32(a, 16));
    }
    // Works bit by bit, so each mask lane must be all ones, which takes a, or all zeros, which
    // takes b.
    static R Select(R mask, R a, R b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // Byte 1 of each pixel from `green`, the others from `other` (whose byte 1 is 0).
    static R WithGreenByte(R other, R green) { return _mm_or_si128(other, And(green, Set32(0xFF00))); }
    static R SelectGreen(R other, R green) { return Select(Set16x4(0, 0xFFFF, 0, 0), green, other); }
    static R SelectBlue(R other, R blue) { return Select(Set16x4(0xFFFF, 0, 0, 0), blue, other); }
    // The byte mask has one bit for each of the 16 bytes, so 0xFFFF means that all four pixels
    // compared equal.
    static bool AllZero(R v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, Zero())) == 0xFFFF; }
    static bool AllAlphaZero(R v) { return AllZero(And(v, Set32(kAlphaMask))); }
    static bool AllAlphaFull(R v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(v, 24), Set32(255))) == 0xFFFF;
    }
};

// Pixels left over after the last whole block of four go to the scalar table. The specialization
// must come before kTable is used below, because a template member cannot be specialized after it
// has been instantiated.
template <>
const KernelTable& VectorKernels<V128>::Narrower() {
    return kScalarKernels;
}

}  // namespace

// The address is a constant, so the pointer is set before BestIsa reads it during start-up in
// another source file.
const KernelTable* const kSse2Kernels = &VectorKernels<V128>::kTable;

}  // namespace blend

#else

const blend::KernelTable* const blend::kSse2Kernels = nullptr;

#endif
