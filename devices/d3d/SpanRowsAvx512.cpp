// The span row kernels where the processor has AVX-512 (BW): those of AVX2, with rectangles
// of narrow rows (glyphs, icons) drawn 16 pixels a 512-bit vector, the row's end by a masked
// one instead of a tail of narrower vectors. Same arithmetic, same bits (SpanRowsVector.h).
#include "devices/d3d/SpanRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define SPAN_TARGET __attribute__((target("avx2")))
#define SPAN_WIDE 1
#include "devices/d3d/SpanRowsVector.h"
#include "devices/d3d/SpanSlantedVector.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC's AVX-512 headers start some results from a deliberately undefined vector.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace platform::d3d {
namespace {

#define WIDE_TARGET __attribute__((target("avx512f,avx512bw")))

// Over16 of SpanRowsVector.h in 512-bit lanes.
WIDE_TARGET inline __m512i Over16x32(__m512i s, __m512i d) {
    const __m512i a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m512i p = _mm512_mullo_epi16(s, a);
    const __m512i q = _mm512_mullo_epi16(d, _mm512_sub_epi16(_mm512_set1_epi16(256), a));
    const __m512i joint = _mm512_srli_epi16(_mm512_add_epi16(p, q), 8);
    const __m512i apart = _mm512_add_epi16(_mm512_srli_epi16(p, 8), _mm512_srli_epi16(q, 8));
    return _mm512_mask_blend_epi16(0x11111111u, joint, apart);  // blue rounds apart
}

WIDE_TARGET inline __m512i Lo(__m512i v) { return _mm512_unpacklo_epi8(v, _mm512_setzero_si512()); }
WIDE_TARGET inline __m512i Hi(__m512i v) { return _mm512_unpackhi_epi8(v, _mm512_setzero_si512()); }

WIDE_TARGET inline __m512i Modulate16(__m512i p, __m512i weights) {
    return _mm512_packus_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(Lo(p), weights), 8),
                               _mm512_srli_epi16(_mm512_mullo_epi16(Hi(p), weights), 8));
}

// Up to 16 pixels of a row (the lanes given), drawn as the row kernel of `mode` draws them.
WIDE_TARGET __attribute__((always_inline)) inline void Chunk(uint32_t* out, const uint32_t* in, __mmask16 lanes, __m512i weights, __m512i alpha,
                              bool tinted, int32_t mode) {
    __m512i p = _mm512_maskz_loadu_epi32(lanes, in);
    if (mode == kRowCopy) {
        if (tinted) p = Modulate16(p, weights);
        _mm512_mask_storeu_epi32(out, lanes, _mm512_or_si512(p, alpha));
        return;
    }
    // Texels of alpha 0 stay clear whatever the tint.
    if (_mm512_mask_test_epi32_mask(lanes, p, alpha) == 0) return;
    if (mode == kRowTintedOver) p = Modulate16(p, weights);
    const __m512i pa = _mm512_and_si512(p, alpha);
    const __mmask16 opaque = _mm512_mask_cmpeq_epi32_mask(lanes, pa, alpha);
    if (opaque == lanes) {
        _mm512_mask_storeu_epi32(out, lanes, p);
        return;
    }
    const __mmask16 mixed = static_cast<__mmask16>(lanes & ~opaque & _mm512_test_epi32_mask(pa, pa));
    const __m512i q = _mm512_maskz_loadu_epi32(mixed, out);
    const __m512i blended = _mm512_or_si512(_mm512_packus_epi16(Over16x32(Lo(p), Lo(q)), Over16x32(Hi(p), Hi(q))), alpha);
    // Opaque lanes take the texel, translucent ones the blend; clear ones are not written.
    _mm512_mask_storeu_epi32(out, opaque, p);
    _mm512_mask_storeu_epi32(out, mixed, blended);
}

// Rows of n <= kMostNarrow pixels, 16 at a time, each drawn as the row kernel of `mode` draws it.
constexpr int32_t kMostNarrow = 64;

WIDE_TARGET void RectNarrow(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n,
                            int32_t rows, uint32_t tint, int32_t mode) {
    uint64_t w = 0;
    for (int c = 3; c >= 0; --c) {
        const uint32_t v = (tint >> (8 * c)) & 0xFF;
        w = w << 16 | (v + (v >> 7));
    }
    const __m512i weights = _mm512_set1_epi64(static_cast<long long>(w));
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const bool tinted = tint != 0xFFFFFFFF;
    const int32_t whole = n / 16;
    const __mmask16 last = static_cast<__mmask16>((1u << (n % 16)) - 1);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    for (int32_t r = 0; r < rows; ++r, d += dstPitch, s += srcPitch) {
        auto* out = reinterpret_cast<uint32_t*>(d);
        const auto* in = reinterpret_cast<const uint32_t*>(s);
        for (int32_t k = 0; k < whole; ++k) Chunk(out + 16 * k, in + 16 * k, 0xFFFF, weights, alpha, tinted, mode);
        if (last != 0) Chunk(out + 16 * whole, in + 16 * whole, last, weights, alpha, tinted, mode);
    }
}

void RectWide(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n, int32_t rows,
              uint32_t tint, int32_t mode) {
    if (n > 0 && n <= kMostNarrow)
        RectNarrow(dst, dstPitch, src, srcPitch, n, rows, tint, mode);
    else
        Rect<V256>(dst, dstPitch, src, srcPitch, n, rows, tint, mode);
}

const SpanRowKernels kTable = {Over<V256>,     TintedOver<V256>, Copy<V256>,        LerpRows<V256>,
                               SampleRowsWide, SampleRowWide,    SampleSlantedNarrow<V128>, Add<V256>,
                               RectWide};
}  // namespace
const SpanRowKernels* const kSpanRowsAvx512 = &kTable;
}  // namespace platform::d3d
#else
const platform::d3d::SpanRowKernels* const platform::d3d::kSpanRowsAvx512 = nullptr;
#endif
