// The slanted bilinear sampling kernel of SpanRows.h (sampleSlanted), included after
// SpanRowsVector.h once per instruction set with SPAN_TARGET naming it.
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

#if defined(SPAN_WIDE)
// Eight pixels a step: positions in 32-bit lanes, each corner of the 2 x 2 texels gathered by
// its byte offset.
SPAN_TARGET void SampleSlantedWide(uint32_t* out, const uint8_t* texels, int32_t pitch, int64_t s, int64_t ds,
                                   int64_t t, int64_t dt, int32_t n) {
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Positions stay in 0 .. 2^31, so their low 32 bits, stepped with wrapping, are exact.
    const auto low32 = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    __m256i sPos = _mm256_add_epi32(_mm256_set1_epi32(low32(s + 0x80)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(low32(ds))));
    __m256i tPos = _mm256_add_epi32(_mm256_set1_epi32(low32(t + 0x80)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(low32(dt))));
    const __m256i sStep = _mm256_set1_epi32(low32(ds * 8)), tStep = _mm256_set1_epi32(low32(dt * 8));
    const __m256i rowBytes = _mm256_set1_epi32(pitch);
    const int* topLeft = reinterpret_cast<const int*>(texels);
    const int* topRight = reinterpret_cast<const int*>(texels + 4);
    const int* bottomLeft = reinterpret_cast<const int*>(texels + pitch);
    const int* bottomRight = reinterpret_cast<const int*>(texels + pitch + 4);
    int32_t k = 0;
    for (; k + 8 <= n; k += 8, sPos = _mm256_add_epi32(sPos, sStep), tPos = _mm256_add_epi32(tPos, tStep)) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(tPos, 16), rowBytes),
                                            _mm256_slli_epi32(_mm256_srli_epi32(sPos, 16), 2));
        const __m256i tl = _mm256_i32gather_epi32(topLeft, at, 1), tr = _mm256_i32gather_epi32(topRight, at, 1);
        const __m256i bl = _mm256_i32gather_epi32(bottomLeft, at, 1), br = _mm256_i32gather_epi32(bottomRight, at, 1);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(sPos, 8), low8);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(tPos, 8), low8);
        const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)), fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        const __m256i fxLo = _mm256_unpacklo_epi32(fx2, fx2), fxHi = _mm256_unpackhi_epi32(fx2, fx2);
        const __m256i fyLo = _mm256_unpacklo_epi32(fy2, fy2), fyHi = _mm256_unpackhi_epi32(fy2, fy2);
        const __m256i lo = Lerp16<V256>(Lerp16<V256>(V256::Lo(tl), V256::Lo(tr), fxLo),
                                        Lerp16<V256>(V256::Lo(bl), V256::Lo(br), fxLo), fyLo);
        const __m256i hi = Lerp16<V256>(Lerp16<V256>(V256::Hi(tl), V256::Hi(tr), fxHi),
                                        Lerp16<V256>(V256::Hi(bl), V256::Hi(br), fxHi), fyHi);
        V256::Store(out + k, V256::PackUs16(lo, hi));
    }
    SampleSlantedNarrow<V128>(out + k, texels, pitch, s + static_cast<int64_t>(k) * ds, ds, t + static_cast<int64_t>(k) * dt,
                              dt, n - k);
}
#endif

}  // namespace
}  // namespace platform::d3d
