#include "graphics/BlendKernels.h"

#include "graphics/AddClampTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blend {
namespace {

inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// New alpha and source weight of the normal blend for source alpha a > 0 onto alpha d.
inline void Weight(uint32_t a, uint32_t d, uint32_t& o, uint32_t& w) {
    o = d + (255 - d) * a / 255;
    w = 255 * a / o;
}

inline uint32_t BlitPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = (Ch(s, 16) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(s, 8) * w + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(s, 0) * w >> 8) + (Ch(d, 0) * inv >> 8);
    return o << 24 | r << 16 | g << 8 | b;
}

inline uint32_t BlitPixelGrey(uint32_t s, uint32_t d, uint32_t a, uint32_t t) {
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = (((Ch(s, 16) * t) >> 8) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = ((Ch(s, 8) * w * t >> 8) + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (((Ch(s, 0) * t) >> 8) * w >> 8) + (Ch(d, 0) * inv >> 8);
    return o << 24 | r << 16 | g << 8 | b;
}

inline uint32_t BlitPixelColor(uint32_t s, uint32_t d, uint32_t a, const Tint& t) {
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = ((Ch(s, 16) * w * t.red >> 8) + Ch(d, 16) * inv) >> 8;
    const uint32_t g = ((Ch(s, 8) * w * t.green >> 8) + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(s, 0) * w * t.blue >> 16) + (Ch(d, 0) * inv >> 8);
    return o << 24 | r << 16 | g << 8 | b;
}

}  // namespace

static void BlitRowScalar(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (src[i] >> 24) dst[i] = BlitPixel(src[i], dst[i]);
}

static void BlitRowTintedScalar(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    const bool grey = tint.IsGrey();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = (src[i] >> 24) * tint.alpha / 255;
        if (a == 0) continue;
        dst[i] = grey ? BlitPixelGrey(src[i], dst[i], a, tint.red)
                      : BlitPixelColor(src[i], dst[i], a, tint);
    }
}

static void BlitRowOntoOpaqueScalar(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t a = s >> 24, inv = 256 - a;
        if (a == 255) dst[i] = s;
        if (a == 255 || a == 0) continue;
        const uint32_t r = (Ch(s, 16) * a + Ch(d, 16) * inv) >> 8;
        const uint32_t g = (Ch(s, 8) * a + Ch(d, 8) * inv) >> 8;
        const uint32_t b = (Ch(s, 0) * a >> 8) + (Ch(d, 0) * inv >> 8);
        dst[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

static void AddRowScalar(uint32_t* dst, const uint32_t* src, size_t n, bool sourceHasAlpha) {
    const auto& T = gAddClampTable;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t a = sourceHasAlpha ? s >> 24 : 256;
        auto add = [&](int shift) {
            const uint32_t v = sourceHasAlpha ? Ch(s, shift) * a >> 8 : Ch(s, shift);
            return static_cast<uint32_t>(T[Ch(d, shift) + v]);
        };
        dst[i] = (d & 0xFF000000u) | add(16) << 16 | add(8) << 8 | add(0);
    }
}

static void AddRowTintedScalar(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
                               bool sourceHasAlpha) {
    const auto& T = gAddClampTable;
    const uint32_t tr = tint.red * tint.alpha / 255;
    const uint32_t tg = tint.green * tint.alpha / 255;
    const uint32_t tb = tint.blue * tint.alpha / 255;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        uint32_t ar, ag, ab;
        if (sourceHasAlpha) {
            const uint32_t a = s >> 24;
            ar = Ch(s, 16) * tr * a >> 16;
            ag = Ch(s, 8) * tg * a >> 16;
            ab = ((Ch(s, 0) * tb >> 8) * a) >> 8;
        } else {
            ar = Ch(s, 16) * tr >> 8;
            ag = Ch(s, 8) * tg >> 8;
            ab = Ch(s, 0) * tb >> 8;
        }
        dst[i] = (d & 0xFF000000u) | uint32_t{T[Ch(d, 16) + ar]} << 16 |
                 uint32_t{T[Ch(d, 8) + ag]} << 8 | T[Ch(d, 0) + ab];
    }
}


#if defined(__SSE2__)
namespace {

// Four pixels at a time: each half of a 128-bit word holds two pixels as eight 16-bit lanes
// (blue, green, red, alpha, blue, ...).
inline __m128i Lo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
inline __m128i AlphaLanes(__m128i v16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v16, 0xFF), 0xFF);
}
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

const __m128i kBlueLanes = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
const __m128i kAlphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
const __m128i kAlpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);

// Two pixels blended with weight w (per pixel in every lane) onto an opaque destination:
// red and green (S·w + D·(256 − w)) >> 8, blue (S·w >> 8) + (D·(256 − w) >> 8), alpha 255.
inline __m128i BlendOpaque16(__m128i s, __m128i d, __m128i w) {
    const __m128i a = _mm_mullo_epi16(s, w);
    const __m128i b = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
    const __m128i together = _mm_srli_epi16(_mm_add_epi16(a, b), 8);
    const __m128i apart = _mm_add_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    return _mm_or_si128(_mm_andnot_si128(kAlphaLanes, Select(kBlueLanes, apart, together)), kAlpha255);
}

inline __m128i BlendOpaque(__m128i s, __m128i d) {
    const __m128i s0 = Lo(s), s1 = Hi(s);
    return _mm_packus_epi16(BlendOpaque16(s0, Lo(d), AlphaLanes(s0)),
                            BlendOpaque16(s1, Hi(d), AlphaLanes(s1)));
}

inline bool AllDestOpaque(__m128i d) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(d, 24), _mm_set1_epi32(255))) == 0xFFFF;
}

// Tinted weights for two pixels onto an opaque destination (w = the tinted alpha); t holds the
// tint channels in the colour lanes, t8 the same shifted left by 8.
inline __m128i TintOpaque16(__m128i s, __m128i d, __m128i w, __m128i t, __m128i t8, bool grey) {
    const __m128i sw = _mm_mullo_epi16(s, w);
    const __m128i y = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), w));
    const __m128i yHigh = _mm_srli_epi16(y, 8);
    // ((S·w·t >> 8) + D·inv) >> 8
    const __m128i general = _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(sw, t8), y), 8);
    __m128i blue, red;
    if (grey) {
        const __m128i p = _mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, t), 8), w);
        blue = _mm_add_epi16(_mm_srli_epi16(p, 8), yHigh);
        red = _mm_srli_epi16(_mm_add_epi16(p, y), 8);
    } else {
        blue = _mm_add_epi16(_mm_mulhi_epu16(sw, t), yHigh);
        red = general;
    }
    const __m128i redLanes = _mm_set_epi16(0, -1, 0, 0, 0, -1, 0, 0);
    const __m128i out = Select(kBlueLanes, blue, Select(redLanes, red, general));
    return _mm_or_si128(_mm_andnot_si128(kAlphaLanes, out), kAlpha255);
}

}  // namespace
#endif

void BlitRow(uint32_t* dst, const uint32_t* src, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i s = Load(src + i);
        const __m128i zero = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128());
        if (_mm_movemask_epi8(zero) == 0xFFFF) continue;
        const __m128i d = Load(dst + i);
        // Onto opaque pixels the weight is the source alpha and the new alpha 255.
        if (!AllDestOpaque(d)) {
            BlitRowScalar(dst + i, src + i, 4);
            continue;
        }
        Store(dst + i, Select(zero, d, BlendOpaque(s, d)));
    }
#endif
    BlitRowScalar(dst + i, src + i, n - i);
}

void BlitRowOntoOpaque(uint32_t* dst, const uint32_t* src, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i s = Load(src + i);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
        const int opaqueBits = _mm_movemask_epi8(opaque);
        if (opaqueBits == 0xFFFF) {
            Store(dst + i, s);
            continue;
        }
        const __m128i zero = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        if (_mm_movemask_epi8(zero) == 0xFFFF) continue;
        const __m128i d = Load(dst + i);
        Store(dst + i, Select(opaque, s, Select(zero, d, BlendOpaque(s, d))));
    }
#endif
    BlitRowOntoOpaqueScalar(dst + i, src + i, n - i);
}

void BlitRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    size_t i = 0;
#if defined(__SSE2__)
    const bool grey = tint.IsGrey();
    const __m128i t = _mm_set_epi16(0, tint.red, tint.green, tint.blue, 0, tint.red, tint.green, tint.blue);
    const __m128i t8 = _mm_slli_epi16(t, 8);
    const __m128i tintAlpha = _mm_set1_epi32(static_cast<int>(tint.alpha));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = Load(src + i);
        // a = s·tint alpha / 255, exact through (x·0x8081) >> 23.
        const __m128i product = _mm_mullo_epi16(_mm_srli_epi32(s, 24), tintAlpha);
        const __m128i a = _mm_srli_epi32(_mm_mulhi_epu16(product, _mm_set1_epi32(0x8081)), 7);
        const __m128i zero = _mm_cmpeq_epi32(a, _mm_setzero_si128());
        if (_mm_movemask_epi8(zero) == 0xFFFF) continue;
        const __m128i d = Load(dst + i);
        if (!AllDestOpaque(d)) {
            BlitRowTintedScalar(dst + i, src + i, 4, tint);
            continue;
        }
        const __m128i sa = _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0xFFFFFF)), _mm_slli_epi32(a, 24));
        const __m128i s0 = Lo(sa), s1 = Hi(sa);
        const __m128i out = _mm_packus_epi16(TintOpaque16(s0, Lo(d), AlphaLanes(s0), t, t8, grey),
                                             TintOpaque16(s1, Hi(d), AlphaLanes(s1), t, t8, grey));
        Store(dst + i, Select(zero, d, out));
    }
#endif
    BlitRowTintedScalar(dst + i, src + i, n - i, tint);
}

void AddRow(uint32_t* dst, const uint32_t* src, size_t n, bool sourceHasAlpha) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = Load(src + i);
        __m128i add;
        if (sourceHasAlpha) {
            // Transparent pixels add nothing.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF)
                continue;
            const __m128i s0 = Lo(s), s1 = Hi(s);
            add = _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(s0, AlphaLanes(s0)), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(s1, AlphaLanes(s1)), 8));
        } else {
            add = s;
        }
        // The clamp table is a saturating add; the destination alpha stays.
        Store(dst + i, _mm_adds_epu8(Load(dst + i), _mm_and_si128(add, colour)));
    }
#endif
    AddRowScalar(dst + i, src + i, n - i, sourceHasAlpha);
}

void AddRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
                  bool sourceHasAlpha) {
    size_t i = 0;
#if defined(__SSE2__)
    const short tr = static_cast<short>(tint.red * tint.alpha / 255);
    const short tg = static_cast<short>(tint.green * tint.alpha / 255);
    const short tb = static_cast<short>(tint.blue * tint.alpha / 255);
    const __m128i t = _mm_set_epi16(0, tr, tg, tb, 0, tr, tg, tb);
    auto half = [&](__m128i s16) {
        const __m128i st = _mm_mullo_epi16(s16, t);
        if (!sourceHasAlpha) return _mm_srli_epi16(st, 8);
        const __m128i a = AlphaLanes(s16);
        const __m128i redGreen = _mm_mulhi_epu16(st, a);
        const __m128i blue = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(st, 8), a), 8);
        return Select(kBlueLanes, blue, redGreen);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = Load(src + i);
        if (sourceHasAlpha &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF)
            continue;
        const __m128i add = _mm_packus_epi16(half(Lo(s)), half(Hi(s)));
        Store(dst + i, _mm_adds_epu8(Load(dst + i), _mm_and_si128(add, _mm_set1_epi32(0xFFFFFF))));
    }
#endif
    AddRowTintedScalar(dst + i, src + i, n - i, tint, sourceHasAlpha);
}

uint32_t FillBlendPixel(uint32_t d, uint32_t color, uint32_t a) {
    uint32_t o, w;
    Weight(a, d >> 24, o, w);
    const uint32_t inv = 256 - w;
    const uint32_t r = (Ch(color, 16) * w + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(color, 8) * w + Ch(d, 8) * inv) >> 8;
    const uint32_t b = (Ch(color, 0) * w + Ch(d, 0) * inv) >> 8;
    return o << 24 | r << 16 | g << 8 | b;
}

void FillRowBlend(uint32_t* dst, size_t n, uint32_t color) {
    const uint32_t a = color >> 24;
    for (size_t i = 0; i < n; ++i) dst[i] = FillBlendPixel(dst[i], color, a);
}

}  // namespace blend
