// The slanted bilinear sampling kernel of SpanRows.h (sampleSlanted), included after
// SpanRowsVector.h once per instruction set with SPAN_TARGET naming it. Four pixels a step with
// two 8-byte loads each: on the processors measured, gathering eight pixels' texels was no faster.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "devices/d3d/PixelMath.h"

namespace platform::d3d {
namespace {

// Four per-pixel 8-bit weights in 32-bit lanes spread over the 16-bit lanes of the low pixel
// pair (lo) and the high one (hi), each pixel's weight in its four channels.
SPAN_TARGET inline void SpreadWeights(__m128i w, __m128i& lo, __m128i& hi) {
    const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    lo = _mm_unpacklo_epi32(w2, w2);
    hi = _mm_unpackhi_epi32(w2, w2);
}

// Four bilinear samples from the texel pairs of each pixel's upper and lower row (left texel
// in the low half of each 64-bit pair), with per-pixel weights in 32-bit lanes.
SPAN_TARGET inline __m128i Mix4(const __m128i top[4], const __m128i bottom[4], __m128i fx, __m128i fy) {
    const auto left = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    const auto right = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const __m128i t01 = _mm_unpacklo_epi64(top[0], top[1]), t23 = _mm_unpacklo_epi64(top[2], top[3]);
    const __m128i b01 = _mm_unpacklo_epi64(bottom[0], bottom[1]), b23 = _mm_unpacklo_epi64(bottom[2], bottom[3]);
    const __m128i tl = left(t01, t23), tr = right(t01, t23), bl = left(b01, b23), br = right(b01, b23);
    __m128i fxLo, fxHi, fyLo, fyHi;
    SpreadWeights(fx, fxLo, fxHi);
    SpreadWeights(fy, fyLo, fyHi);
    const __m128i lo = Lerp16<V128>(Lerp16<V128>(V128::Lo(tl), V128::Lo(tr), fxLo),
                                    Lerp16<V128>(V128::Lo(bl), V128::Lo(br), fxLo), fyLo);
    const __m128i hi = Lerp16<V128>(Lerp16<V128>(V128::Hi(tl), V128::Hi(tr), fxHi),
                                    Lerp16<V128>(V128::Hi(bl), V128::Hi(br), fxHi), fyHi);
    return _mm_packus_epi16(lo, hi);
}

template <class V>
SPAN_TARGET void SampleSlantedNarrow(uint32_t* out, const uint8_t* texels, int32_t pitch, int64_t s, int64_t ds,
                                     int64_t t, int64_t dt, int32_t n) {
    int64_t sr = s + 0x80, tr = t + 0x80;
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i top[4], bottom[4];
        alignas(16) uint32_t fx[4], fy[4];
        for (int e = 0; e < 4; ++e, sr += ds, tr += dt) {
            const uint8_t* at = texels + static_cast<size_t>(tr >> 16) * static_cast<size_t>(pitch) + 4 * static_cast<size_t>(sr >> 16);
            top[e] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
            bottom[e] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + pitch));
            fx[e] = static_cast<uint32_t>(sr >> 8) & 0xFF;
            fy[e] = static_cast<uint32_t>(tr >> 8) & 0xFF;
        }
        V128::Store(out + k, Mix4(top, bottom, _mm_load_si128(reinterpret_cast<const __m128i*>(fx)),
                                  _mm_load_si128(reinterpret_cast<const __m128i*>(fy))));
    }
    for (; k < n; ++k, sr += ds, tr += dt) {
        const auto* top = reinterpret_cast<const uint32_t*>(texels + static_cast<size_t>(tr >> 16) * static_cast<size_t>(pitch));
        const auto* bottom = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pitch);
        const auto x = static_cast<size_t>(sr >> 16);
        out[k] = Bilerp(top[x], top[x + 1], bottom[x], bottom[x + 1], static_cast<uint32_t>(sr >> 8) & 0xFF,
                        static_cast<uint32_t>(tr >> 8) & 0xFF);
    }
}


}  // namespace
}  // namespace platform::d3d
