// The row kernels of SpanRows.h over a vector type V, included once per instruction set with
// SPAN_TARGET naming it. Everything here is in an unnamed namespace: each file has its own.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/d3d/PixelMath.h"

namespace platform::d3d {
namespace {

// Four pixels in one SSE2 register. The kernels are templates over this set of names, so V128 and
// V256 must offer the same members with the same meaning. Lo and Hi widen the channel bytes to
// 16-bit lanes, blue in lane 0 and alpha in lane 3 of each pixel, and PackUs16 of the two restores
// the pixel order.
struct V128 {
    using R = __m128i;
    static constexpr int32_t kPixels = 4;
    SPAN_TARGET static R Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    SPAN_TARGET static void Store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    SPAN_TARGET static R Zero() { return _mm_setzero_si128(); }
    SPAN_TARGET static R Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    SPAN_TARGET static R Set16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    SPAN_TARGET static R Set64(uint64_t v) { return _mm_set1_epi64x(static_cast<long long>(v)); }
    SPAN_TARGET static R And(R a, R b) { return _mm_and_si128(a, b); }
    SPAN_TARGET static R Or(R a, R b) { return _mm_or_si128(a, b); }
    SPAN_TARGET static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    SPAN_TARGET static R AddSat8(R a, R b) { return _mm_adds_epu8(a, b); }
    SPAN_TARGET static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    SPAN_TARGET static R Mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    SPAN_TARGET static R Mulhi16(R a, R b) { return _mm_mulhi_epi16(a, b); }
    SPAN_TARGET static R Slli16(R a, int k) { return _mm_slli_epi16(a, k); }
    SPAN_TARGET static R Srli16(R a, int k) { return _mm_srli_epi16(a, k); }
    SPAN_TARGET static R Cmpeq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    SPAN_TARGET static R PackUs16(R a, R b) { return _mm_packus_epi16(a, b); }
    SPAN_TARGET static R Lo(R v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    SPAN_TARGET static R Hi(R v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // Shuffle control 0xFF picks lane 3 four times, so all four lanes of a pixel hold its alpha,
    // ready to multiply the channels lane by lane.
    SPAN_TARGET static R AlphaLanes(R v16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, 0xFF), 0xFF); }
    // Picks bit by bit, while the V256 form looks at the top bit of each byte. The two agree only
    // for masks whose bytes are all ones or all zeros, as the compares and the constant mask of
    // Over16 give.
    SPAN_TARGET static R Select(R mask, R a, R b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    SPAN_TARGET static bool All(R mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
};

#if defined(SPAN_WIDE)
// Eight pixels in one AVX2 register. Unpacking and packing work inside each 128-bit half: Lo holds
// pixels 0, 1, 4, 5 and Hi pixels 2, 3, 6, 7, and PackUs16 undoes exactly this split. A Lo result
// must therefore be packed with its own Hi partner, or pixels change places.
struct V256 {
    using R = __m256i;
    static constexpr int32_t kPixels = 8;
    SPAN_TARGET static R Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    SPAN_TARGET static void Store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    SPAN_TARGET static R Zero() { return _mm256_setzero_si256(); }
    SPAN_TARGET static R Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    SPAN_TARGET static R Set16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    SPAN_TARGET static R Set64(uint64_t v) { return _mm256_set1_epi64x(static_cast<long long>(v)); }
    SPAN_TARGET static R And(R a, R b) { return _mm256_and_si256(a, b); }
    SPAN_TARGET static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    SPAN_TARGET static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    SPAN_TARGET static R AddSat8(R a, R b) { return _mm256_adds_epu8(a, b); }
    SPAN_TARGET static R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    SPAN_TARGET static R Mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    SPAN_TARGET static R Mulhi16(R a, R b) { return _mm256_mulhi_epi16(a, b); }
    SPAN_TARGET static R Slli16(R a, int k) { return _mm256_slli_epi16(a, k); }
    SPAN_TARGET static R Srli16(R a, int k) { return _mm256_srli_epi16(a, k); }
    SPAN_TARGET static R Cmpeq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    SPAN_TARGET static R PackUs16(R a, R b) { return _mm256_packus_epi16(a, b); }
    SPAN_TARGET static R Lo(R v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    SPAN_TARGET static R Hi(R v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    SPAN_TARGET static R AlphaLanes(R v16) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v16, 0xFF), 0xFF); }
    SPAN_TARGET static R Select(R mask, R a, R b) { return _mm256_blendv_epi8(b, a, mask); }
    SPAN_TARGET static bool All(R mask) { return _mm256_movemask_epi8(mask) == -1; }
};
#endif

constexpr uint32_t kAlpha = 0xFF000000u;

// Modulation weights c + c / 128 of each channel, repeated for every pixel.
template <class V>
SPAN_TARGET inline typename V::R TintWeights(uint32_t tint) {
    // Going down from channel 3 leaves blue in the lowest 16 bits, the order in which Lo and Hi
    // lay out a texel. A tint of 0x80FF4000 gives 129, 256, 64, 0 from alpha to blue; 255 becomes
    // 256 so that a full channel leaves the texel unchanged.
    uint64_t lanes = 0;
    for (int c = 3; c >= 0; --c) {
        const uint32_t v = (tint >> (8 * c)) & 0xFF;
        lanes = lanes << 16 | (v + (v >> 7));
    }
    return V::Set64(lanes);
}

// Each product is at most 255 · 256 = 65280 and fits an unsigned 16-bit lane, and after the shift
// it is at most 255, so the saturating pack never clips. A channel of 200 under a tint of 128
// (weight 129) gives 25800 >> 8 = 100.
template <class V>
SPAN_TARGET inline typename V::R Modulate(typename V::R p, typename V::R weights) {
    return V::PackUs16(V::Srli16(V::Mullo16(V::Lo(p), weights), 8), V::Srli16(V::Mullo16(V::Hi(p), weights), 8));
}

// BlendAlpha in 16-bit lanes for alpha 1..254: red and green (S·a + D·(256 − a)) >> 8, blue
// (S·a >> 8) + (D·(256 − a) >> 8).
template <class V>
SPAN_TARGET inline typename V::R Over16(typename V::R s, typename V::R d) {
    // The sum p + q is at most 255 · a + 255 · (256 − a) = 65280, so the 16-bit add cannot wrap.
    const typename V::R a = V::AlphaLanes(s);
    const typename V::R p = V::Mullo16(s, a);
    const typename V::R q = V::Mullo16(d, V::Sub16(V::Set16(256), a));
    const typename V::R joint = V::Srli16(V::Add16(p, q), 8);
    // Dropping the fractions separately can lose one step: with S = D = 101 and a = 128 the joint
    // form gives 25856 >> 8 = 101, this one 50 + 50 = 100. Blue must keep this to match the
    // per-pixel blend. The mask below covers lane 0 of each pixel, which is blue.
    const typename V::R apart = V::Add16(V::Srli16(p, 8), V::Srli16(q, 8));
    return V::Select(V::Set64(0xFFFF), apart, joint);
}

// One vector of src over dst: opaque pixels copied, clear ones leaving dst, others blended.
template <class V, bool kTinted>
SPAN_TARGET __attribute__((always_inline)) inline void OverBlock(uint32_t* dst, const uint32_t* src,
                                                                 typename V::R weights, typename V::R alpha) {
    using R = typename V::R;
    R s = V::Load(src);
    if constexpr (kTinted) {
        // Texels of alpha 0 stay clear whatever the tint: such a block (most of a glyph's) is
        // left before the modulation.
        if (V::All(V::Cmpeq32(V::And(s, alpha), V::Zero()))) return;
        // Alpha is modulated as well, so the tests below have to look at the modulated pixels:
        // under a tint alpha of 128, alpha 255 becomes 128 and must be blended, and alpha 1
        // becomes 0 and must leave dst.
        s = Modulate<V>(s, weights);
    }
    const R sa = V::And(s, alpha);
    const R opaque = V::Cmpeq32(sa, alpha);
    // An opaque block is stored without reading dst, and a clear one returns without touching it;
    // only the remaining blocks pay for the blend.
    if (V::All(opaque)) {
        V::Store(dst, s);
        return;
    }
    const R clear = V::Cmpeq32(sa, V::Zero());
    if (V::All(clear)) return;
    const R d = V::Load(dst);
    // Over16 mixes the alpha lane like red; the OR replaces that with 255, the alpha a blended
    // pixel has in the frame.
    const R mixed = V::Or(V::PackUs16(Over16<V>(V::Lo(s), V::Lo(d)), Over16<V>(V::Hi(s), V::Hi(d))), alpha);
    // The store covers the whole vector, so clear pixels are given back their old value, alpha
    // byte included.
    V::Store(dst, V::Select(opaque, s, V::Select(clear, d, mixed)));
}

// What OverBlock stores, from the source and destination pixels as they were.
template <class V, bool kTinted>
SPAN_TARGET __attribute__((always_inline)) inline typename V::R OverValue(typename V::R s, typename V::R d,
                                                                          typename V::R weights, typename V::R alpha) {
    using R = typename V::R;
    // Works on values, not on memory, because part of the tail's destination has been drawn by the
    // time this runs, and reading it again would blend those pixels twice. There are no early
    // exits; the selects settle the cases in the order OverBlock does.
    if constexpr (kTinted) s = Modulate<V>(s, weights);
    const R sa = V::And(s, alpha);
    const R opaque = V::Cmpeq32(sa, alpha), clear = V::Cmpeq32(sa, V::Zero());
    const R mixed = V::Or(V::PackUs16(Over16<V>(V::Lo(s), V::Lo(d)), Over16<V>(V::Hi(s), V::Hi(d))), alpha);
    return V::Select(opaque, s, V::Select(clear, d, mixed));
}

// weights: TintWeights<V>(tint), made once by a caller that draws many rows.
template <class V, bool kTinted>
SPAN_TARGET __attribute__((always_inline)) inline void OverRowWeighted(uint32_t* dst, const uint32_t* src, int32_t n,
                                                                       uint32_t tint, typename V::R weights) {
    using R = typename V::R;
    const R alpha = V::Set32(kAlpha);
    int32_t k = 0;
    // A row longer than a vector but not a whole number of them ends with a vector that
    // overlaps the one before it, worked out from the pixels as they were before the row was
    // drawn: the overlapped pixels get the same bits twice.
    const bool overlapTail = n > V::kPixels && n % V::kPixels != 0;
    // Both loads have to come before the loops, which overwrite part of this range. With n = 11
    // and eight pixels a vector, the loop draws pixels 0 to 7 and the tail covers 3 to 10, so 3 to
    // 7 are worked out a second time from these saved values.
    R sTail = V::Zero(), dTail = V::Zero();
    if (overlapTail) {
        sTail = V::Load(src + n - V::kPixels);
        dTail = V::Load(dst + n - V::kPixels);
    }
    // Left out for tinted rows: the tint can lower alpha, so the raw texels would not tell whether
    // the result is opaque.
    if constexpr (!kTinted) {
        // Opaque stretches (pictures, sprite bodies) four vectors at a time, one test for all.
        for (; k + 4 * V::kPixels <= n; k += 4 * V::kPixels) {
            const R s0 = V::Load(src + k), s1 = V::Load(src + k + V::kPixels);
            const R s2 = V::Load(src + k + 2 * V::kPixels), s3 = V::Load(src + k + 3 * V::kPixels);
            // ANDing the four vectors keeps an alpha of 255 in a lane only if all four pixels of
            // that lane have it, so a single compare answers for the whole step.
            if (V::All(V::Cmpeq32(V::And(V::And(V::And(s0, s1), V::And(s2, s3)), alpha), alpha))) {
                V::Store(dst + k, s0);
                V::Store(dst + k + V::kPixels, s1);
                V::Store(dst + k + 2 * V::kPixels, s2);
                V::Store(dst + k + 3 * V::kPixels, s3);
                continue;
            }
            for (int32_t q = 0; q < 4; ++q) OverBlock<V, kTinted>(dst + k + q * V::kPixels, src + k + q * V::kPixels, weights, alpha);
        }
    }
    // Takes the whole vectors the step of four left over, and every whole vector of a tinted row.
    for (; k + V::kPixels <= n; k += V::kPixels) OverBlock<V, kTinted>(dst + k, src + k, weights, alpha);
    if (overlapTail) {
        // A clear tail leaves every pixel as it is now (those it overlaps included); otherwise
        // the overlapped pixels get again what the block before gave them.
        if (!V::All(V::Cmpeq32(V::And(sTail, alpha), V::Zero())))
            V::Store(dst + n - V::kPixels, OverValue<V, kTinted>(sTail, dTail, weights, alpha));
        return;
    }
    // Past this point the row was either a whole number of vectors, with nothing left, or shorter
    // than one vector. For n = 7 the V128 form draws pixels 0 to 3 and then an overlapping tail
    // over 3 to 6. It needs weights of its own register type, and the constexpr test ends the
    // recursion there.
    if constexpr (V::kPixels > 4) {
        // Four or more left (a glyph's row often ends so): the narrower vectors take them.
        if (n - k >= 4) {
            OverRowWeighted<V128, kTinted>(dst + k, src + k, n - k, tint, TintWeights<V128>(tint));
            return;
        }
    }
#if defined(SPAN_WIDE)
    if (k < n) {
        // One to three left: masked loads and stores of a narrow vector.
        const __m128i mask = _mm_cmpgt_epi32(_mm_set1_epi32(n - k), _mm_setr_epi32(0, 1, 2, 3));
        // Lanes outside the mask are neither read from memory nor written, so nothing past the
        // row's end is touched. They load as 0, count as clear, and are dropped by the masked
        // store. With two pixels left, lanes 0 and 1 are on.
        __m128i s = _mm_maskload_epi32(reinterpret_cast<const int*>(src + k), mask);
        if constexpr (kTinted) s = Modulate<V128>(s, TintWeights<V128>(tint));
        const __m128i a = V128::Set32(kAlpha);
        const __m128i sa = V128::And(s, a);
        const __m128i opaque = V128::Cmpeq32(sa, a), clear = V128::Cmpeq32(sa, V128::Zero());
        const __m128i d = _mm_maskload_epi32(reinterpret_cast<const int*>(dst + k), mask);
        const __m128i mixed =
            V128::Or(V128::PackUs16(Over16<V128>(V128::Lo(s), V128::Lo(d)), Over16<V128>(V128::Hi(s), V128::Hi(d))), a);
        _mm_maskstore_epi32(reinterpret_cast<int*>(dst + k), mask, V128::Select(opaque, s, V128::Select(clear, d, mixed)));
        return;
    }
#endif
    // Runs only in builds without SPAN_WIDE and only for rows of one to three pixels; longer rows
    // have ended in whole vectors or in the overlapping tail.
    for (; k < n; ++k) {
        uint32_t p;
        std::memcpy(&p, src + k, 4);
        // The per-pixel function, not the vector template of the same name above.
        if constexpr (kTinted) p = platform::d3d::Modulate(p, tint);
        const uint32_t a = p >> 24;
        if (a == 255)
            dst[k] = p;
        else if (a != 0)
            dst[k] = BlendAlpha(p, dst[k]);
    }
}

// Entry for a single row, which makes the weights for that one call; Rect makes them once and goes
// to OverRowWeighted directly.
template <class V, bool kTinted>
SPAN_TARGET __attribute__((always_inline)) inline void OverRow(uint32_t* dst, const uint32_t* src, int32_t n,
                                                               uint32_t tint) {
    OverRowWeighted<V, kTinted>(dst, src, n, tint, TintWeights<V>(tint));
}

template <class V>
SPAN_TARGET void Over(uint32_t* dst, const uint32_t* src, int32_t n) {
    // With kTinted false neither the tint nor the weights made from it are applied; white only
    // fills the parameter.
    OverRow<V, false>(dst, src, n, 0xFFFFFFFF);
}

template <class V>
SPAN_TARGET void TintedOver(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint) {
    OverRow<V, true>(dst, src, n, tint);
}

template <class V>
SPAN_TARGET __attribute__((always_inline)) inline void CopyRow(uint32_t* dst, const uint32_t* src, int32_t n,
                                                               uint32_t tint) {
    using R = typename V::R;
    const R weights = TintWeights<V>(tint), alpha = V::Set32(kAlpha);
    // White has weight 256 in each channel and would give back the same texels, so skipping the
    // modulation changes no bits.
    const bool tinted = tint != 0xFFFFFFFF;
    int32_t k = 0;
    if (!tinted) {
        // Four vectors a step: the loop then keeps up with the stores.
        for (; k + 4 * V::kPixels <= n; k += 4 * V::kPixels) {
            const R a = V::Load(src + k), b = V::Load(src + k + V::kPixels);
            const R c = V::Load(src + k + 2 * V::kPixels), d = V::Load(src + k + 3 * V::kPixels);
            V::Store(dst + k, V::Or(a, alpha));
            V::Store(dst + k + V::kPixels, V::Or(b, alpha));
            V::Store(dst + k + 2 * V::kPixels, V::Or(c, alpha));
            V::Store(dst + k + 3 * V::kPixels, V::Or(d, alpha));
        }
    }
    // Whole vectors of a tinted row, or those left by the step of four. The modulated alpha does
    // not matter here, as the OR sets it to 255.
    for (; k + V::kPixels <= n; k += V::kPixels) {
        R s = V::Load(src + k);
        if (tinted) s = Modulate<V>(s, weights);
        V::Store(dst + k, V::Or(s, alpha));
    }
    // Up to kPixels − 1 pixels remain, seven for V256, and are finished one at a time with the
    // same result.
    for (; k < n; ++k) {
        uint32_t p;
        std::memcpy(&p, src + k, 4);
        if (tinted) p = platform::d3d::Modulate(p, tint);
        dst[k] = p | kAlpha;
    }
}

template <class V>
SPAN_TARGET void Copy(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint) {
    CopyRow<V>(dst, src, n, tint);
}

// src (modulated by `tint` unless it is white) added to dst as BlendAdd adds it: each channel
// weighted by the alpha (whole at 255), added with saturation; alpha 0 leaves dst.
template <class V>
SPAN_TARGET void Add(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint) {
    using R = typename V::R;
    const R weights = TintWeights<V>(tint), alpha = V::Set32(kAlpha);
    const bool tinted = tint != 0xFFFFFFFF;
    int32_t k = 0;
    for (; k + V::kPixels <= n; k += V::kPixels) {
        R s = V::Load(src + k);
        if (tinted) s = Modulate<V>(s, weights);
        // Taken after the modulation, so a texel whose alpha the tint brings to 0 also leaves dst
        // as it is.
        const R sa = V::And(s, alpha);
        const R opaque = V::Cmpeq32(sa, alpha), clear = V::Cmpeq32(sa, V::Zero());
        const R lo = V::Lo(s), hi = V::Hi(s);
        // At alpha 255 this would come out one short, 255 · 255 >> 8 = 254, which is why opaque
        // pixels take s itself in the sum.
        const R weighted = V::PackUs16(V::Srli16(V::Mullo16(lo, V::AlphaLanes(lo)), 8), V::Srli16(V::Mullo16(hi, V::AlphaLanes(hi)), 8));
        const R d = V::Load(dst + k);
        // Saturation holds each channel at 255, so 200 + 100 gives 255 and does not wrap to 44 or
        // carry into the next channel. The OR then makes the stored alpha 255 whatever the sum
        // was.
        const R sum = V::Or(V::AddSat8(d, V::Select(opaque, s, weighted)), alpha);
        V::Store(dst + k, V::Select(clear, d, sum));
    }
    // The pixels after the last whole vector; BlendAdd handles its own alpha cases.
    for (; k < n; ++k) {
        uint32_t p;
        std::memcpy(&p, src + k, 4);
        dst[k] = BlendAdd(tinted ? platform::d3d::Modulate(p, tint) : p, dst[k]);
    }
}

// The rows of a rectangle through one call: the kernels' constants are made once for all.
template <class V>
SPAN_TARGET void Rect(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n, int32_t rows,
                      uint32_t tint, int32_t mode) {
    // Pitches count bytes, so the row pointers move as bytes and are cast back to pixels for each
    // row.
    auto* d = reinterpret_cast<uint8_t*>(dst);
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    const typename V::R weights = TintWeights<V>(tint);
    // The mode is tested once, outside the row loops. As in RectScalar, a value that is neither
    // kRowCopy nor kRowOver draws as tinted over.
    if (mode == kRowCopy) {
        for (int32_t r = 0; r < rows; ++r, d += dstPitch, s += srcPitch)
            CopyRow<V>(reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), n, tint);
    } else if (mode == kRowOver) {
        for (int32_t r = 0; r < rows; ++r, d += dstPitch, s += srcPitch)
            OverRowWeighted<V, false>(reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), n, tint, weights);
    } else {
        for (int32_t r = 0; r < rows; ++r, d += dstPitch, s += srcPitch)
            OverRowWeighted<V, true>(reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), n, tint, weights);
    }
}

// Per channel (a·(256 − f) + b·f) >> 8 in 16-bit lanes (a, b, f in 0 .. 255).
template <class V>
SPAN_TARGET inline typename V::R Lerp16(typename V::R a, typename V::R b, typename V::R f) {
    // The two weights add up to 256, so the sum is at most 65280 and fits the lane. For a = 100, b
    // = 200, f = 64 it is 19200 + 12800 = 32000, and >> 8 gives 125. As f stops at 255, b is
    // approached but not fully reached: 0 to 255 at f = 255 gives 254.
    return V::Srli16(V::Add16(V::Mullo16(a, V::Sub16(V::Set16(256), f)), V::Mullo16(b, f)), 8);
}

// LerpRows for weights known to be non-zero: a weight of 0 takes the first side unchanged
// (Lerp16 of a, b, 0 is a), so its mix and the texels it would read are left out.
template <class V, bool kAcross, bool kDown>
SPAN_TARGET __attribute__((always_inline)) inline int32_t LerpRowsBody(uint32_t* out, const uint32_t* top,
                                                                      const uint32_t* bottom, int32_t n, uint32_t fx,
                                                                      uint32_t fy) {
    using R = typename V::R;
    // Returns how many pixels were written, a multiple of kPixels; the caller finishes the rest.
    const R wx = V::Set16(static_cast<uint16_t>(fx)), wy = V::Set16(static_cast<uint16_t>(fy));
    int32_t k = 0;
    for (; k + V::kPixels <= n; k += V::kPixels) {
        const R a = V::Load(top + k);
        R lo = V::Lo(a), hi = V::Hi(a);
        if constexpr (kAcross) {
            // Loading one texel further on gives each pixel its right neighbour. In the last whole
            // vector this reaches index n at most, hence the extra texel a row must have.
            const R b = V::Load(top + k + 1);
            lo = Lerp16<V>(lo, V::Lo(b), wx), hi = Lerp16<V>(hi, V::Hi(b), wx);
        }
        if constexpr (kDown) {
            const R c = V::Load(bottom + k);
            R cLo = V::Lo(c), cHi = V::Hi(c);
            if constexpr (kAcross) {
                const R d = V::Load(bottom + k + 1);
                cLo = Lerp16<V>(cLo, V::Lo(d), wx), cHi = Lerp16<V>(cHi, V::Hi(d), wx);
            }
            // Across comes before down, and each mix drops its fraction, so the order shows in the
            // bits. With texels 1, 1 above 0, 2 and both weights 128, across first gives 1 and 1,
            // then 1; down first would give 0 and 1, then 0.
            lo = Lerp16<V>(lo, cLo, wy), hi = Lerp16<V>(hi, cHi, wy);
        }
        V::Store(out + k, V::PackUs16(lo, hi));
    }
    return k;
}

template <class V>
SPAN_TARGET void LerpRows(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int32_t n, uint32_t fx,
                          uint32_t fy) {
    // When both weights are 0 the first case is taken and its mix with wy = 0 returns the top row.
    // Dropping a direction does not relax what the caller must provide: the per-pixel loop at the
    // end still reads both rows up to index n.
    int32_t k;
    if (fx == 0)
        k = LerpRowsBody<V, false, true>(out, top, bottom, n, fx, fy);
    else if (fy == 0)
        k = LerpRowsBody<V, true, false>(out, top, bottom, n, fx, fy);
    else
        k = LerpRowsBody<V, true, true>(out, top, bottom, n, fx, fy);
    // Four to seven pixels left by V256 go to the V128 form, which picks its case again from the
    // same weights.
    if constexpr (V::kPixels > 4) {
        if (n - k >= 4) {
            LerpRows<V128>(out + k, top + k, bottom + k, n - k, fx, fy);
            return;
        }
    }
    for (; k < n; ++k) out[k] = Bilerp(top[k], top[k + 1], bottom[k], bottom[k + 1], fx, fy);
}

// Left and right texels of four or eight pixels, and their 16-bit weights (fx of each pixel
// in its four lanes) for the low and high pixel pairs of each 128-bit lane.
template <class V>
struct Taps;

// Gathers by plain loads, as SSE2 has no gather instruction. The position passed in already
// includes the 0x80 rounding: sr = 0x2A000 reads texels 2 and 3 with fx = 0xA0 = 160.
template <>
struct Taps<V128> {
    SPAN_TARGET static void Fetch(const uint32_t* row, int64_t sr, int64_t ds, __m128i& left, __m128i& right,
                                  __m128i& fxLo, __m128i& fxHi) {
        alignas(16) uint32_t l[4], r[4], f[4];
        for (int e = 0; e < 4; ++e, sr += ds) {
            const auto x = static_cast<size_t>(sr >> 16);
            l[e] = row[x];
            r[e] = row[x + 1];
            f[e] = static_cast<uint32_t>(sr >> 8) & 0xFF;
        }
        left = _mm_load_si128(reinterpret_cast<const __m128i*>(l));
        right = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
        const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(f));
        // The weight is copied into both 16-bit halves of its 32-bit lane, and the unpacks then
        // double each lane, so every channel of a pixel meets the same fx. fxLo serves pixels 0
        // and 1, fxHi pixels 2 and 3, matching Lo and Hi of the texels.
        const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        fxLo = _mm_unpacklo_epi32(w2, w2);
        fxHi = _mm_unpackhi_epi32(w2, w2);
    }
};

template <class V>
SPAN_TARGET void SampleRowsNarrow(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int64_t s, int64_t ds,
                                  int32_t n, uint32_t fy) {
    const __m128i wy = _mm_set1_epi16(static_cast<short>(fy));
    // Positions stay in 64 bits here and are rounded once; every later position follows by adding
    // ds.
    int64_t sr = s + 0x80;
    int32_t k = 0;
    for (; k + 4 <= n; k += 4, sr += 4 * ds) {
        __m128i a, b, fxLo, fxHi, c, d, unused0, unused1;
        Taps<V128>::Fetch(top, sr, ds, a, b, fxLo, fxHi);
        // Both rows are sampled at the same positions, so the weights of the second fetch equal
        // those of the first and are not used.
        Taps<V128>::Fetch(bottom, sr, ds, c, d, unused0, unused1);
        const __m128i lo = Lerp16<V128>(Lerp16<V128>(V128::Lo(a), V128::Lo(b), fxLo),
                                        Lerp16<V128>(V128::Lo(c), V128::Lo(d), fxLo), wy);
        const __m128i hi = Lerp16<V128>(Lerp16<V128>(V128::Hi(a), V128::Hi(b), fxHi),
                                        Lerp16<V128>(V128::Hi(c), V128::Hi(d), fxHi), wy);
        V128::Store(out + k, V128::PackUs16(lo, hi));
    }
    // Up to three pixels remain, and sr already stands at the first of them.
    for (; k < n; ++k, sr += ds) {
        const auto x = static_cast<size_t>(sr >> 16);
        out[k] = Bilerp(top[x], top[x + 1], bottom[x], bottom[x + 1], static_cast<uint32_t>(sr >> 8) & 0xFF, fy);
    }
}

// Gives the horizontal half with its fraction already dropped. Mixing two such rows by fy
// afterwards therefore yields the bits of SampleRowsNarrow, which is what lets a row's pass be
// kept and reused.
template <class V>
SPAN_TARGET void SampleRowNarrow(uint32_t* out, const uint32_t* row, int64_t s, int64_t ds, int32_t n) {
    int64_t sr = s + 0x80;
    int32_t k = 0;
    for (; k + 4 <= n; k += 4, sr += 4 * ds) {
        __m128i a, b, fxLo, fxHi;
        Taps<V128>::Fetch(row, sr, ds, a, b, fxLo, fxHi);
        const __m128i lo = Lerp16<V128>(V128::Lo(a), V128::Lo(b), fxLo);
        const __m128i hi = Lerp16<V128>(V128::Hi(a), V128::Hi(b), fxHi);
        V128::Store(out + k, V128::PackUs16(lo, hi));
    }
    for (; k < n; ++k, sr += ds) {
        const auto x = static_cast<size_t>(sr >> 16);
        // The same row serves as top and bottom with fy = 0, so only the mix across has an effect.
        out[k] = Bilerp(row[x], row[x + 1], row[x], row[x + 1], static_cast<uint32_t>(sr >> 8) & 0xFF, 0);
    }
}

#if defined(SPAN_WIDE)
SPAN_TARGET void SampleRowWide(uint32_t* out, const uint32_t* row, int64_t s, int64_t ds, int32_t n) {
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    // Positions are held in 32-bit lanes, which relies on the kernel's condition that every
    // position lies in 0 .. 2^31. A negative ds works as well, since the lanes add modulo 2^32.
    const int32_t d = static_cast<int32_t>(ds);
    __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(s + 0x80)),
                                   _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(d)));
    const __m256i step = _mm256_set1_epi32(d * 8);
    const int* r = reinterpret_cast<const int*>(row);
    int32_t k = 0;
    for (; k + 8 <= n; k += 8, pos = _mm256_add_epi32(pos, step)) {
        const __m256i x = _mm256_srli_epi32(pos, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(pos, 8), low8);
        const __m256i w2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i fxLo = _mm256_unpacklo_epi32(w2, w2), fxHi = _mm256_unpackhi_epi32(w2, w2);
        // The scale of 4 makes x count texels, and starting the second gather at r + 1 fetches the
        // right neighbours with the same indices.
        const __m256i left = _mm256_i32gather_epi32(r, x, 4), right = _mm256_i32gather_epi32(r + 1, x, 4);
        const __m256i lo = Lerp16<V256>(V256::Lo(left), V256::Lo(right), fxLo);
        const __m256i hi = Lerp16<V256>(V256::Hi(left), V256::Hi(right), fxHi);
        V256::Store(out + k, V256::PackUs16(lo, hi));
    }
    // Passes the position without the 0x80, because the narrow form adds it itself; rounding twice
    // would shift the samples. For n = 13, eight pixels are done here and the last five start from
    // s + 8 · ds.
    SampleRowNarrow<V128>(out + k, row, s + static_cast<int64_t>(k) * ds, ds, n - k);
}

// Eight pixels a step: positions in 32-bit lanes, texels gathered.
SPAN_TARGET void SampleRowsWide(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int64_t s, int64_t ds,
                                int32_t n, uint32_t fy) {
    const __m256i wy = _mm256_set1_epi16(static_cast<short>(fy)), low8 = _mm256_set1_epi32(0xFF);
    const int32_t d = static_cast<int32_t>(ds);
    // Lane e starts at s + 0x80 + e · ds, and each turn of the loop moves all lanes on by 8 · ds,
    // so lane e always belongs to pixel k + e.
    __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(s + 0x80)),
                                   _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(d)));
    const __m256i step = _mm256_set1_epi32(d * 8);
    const int* t = reinterpret_cast<const int*>(top);
    const int* b = reinterpret_cast<const int*>(bottom);
    int32_t k = 0;
    for (; k + 8 <= n; k += 8, pos = _mm256_add_epi32(pos, step)) {
        const __m256i x = _mm256_srli_epi32(pos, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(pos, 8), low8);
        // Spreads each pixel's fx over its four channel lanes, as Taps does for four pixels.
        const __m256i w2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i fxLo = _mm256_unpacklo_epi32(w2, w2), fxHi = _mm256_unpackhi_epi32(w2, w2);
        const __m256i tl = _mm256_i32gather_epi32(t, x, 4), tr = _mm256_i32gather_epi32(t + 1, x, 4);
        const __m256i bl = _mm256_i32gather_epi32(b, x, 4), br = _mm256_i32gather_epi32(b + 1, x, 4);
        // Each row is mixed across first and the two results are mixed down by wy, the order the
        // narrow form and its per-pixel ending use, so a pixel's bits do not depend on which loop
        // drew it.
        const __m256i lo = Lerp16<V256>(Lerp16<V256>(V256::Lo(tl), V256::Lo(tr), fxLo),
                                        Lerp16<V256>(V256::Lo(bl), V256::Lo(br), fxLo), wy);
        const __m256i hi = Lerp16<V256>(Lerp16<V256>(V256::Hi(tl), V256::Hi(tr), fxHi),
                                        Lerp16<V256>(V256::Hi(bl), V256::Hi(br), fxHi), wy);
        V256::Store(out + k, V256::PackUs16(lo, hi));
    }
    // Takes the last n − k pixels, or the whole span if it has fewer than eight; k · ds is formed
    // in 64 bits.
    SampleRowsNarrow<V128>(out + k, top, bottom, s + static_cast<int64_t>(k) * ds, ds, n - k, fy);
}
#endif

}  // namespace
}  // namespace platform::d3d
