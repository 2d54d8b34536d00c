#pragma once
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/SpanTypes.h"

// Per-pixel steps shared by every span function. All colour arithmetic is unsigned 32-bit:
// products of two bytes are shifted right by 8 and truncated, never rounded.

// The per-pixel steps sit in the span loops' hot path; the compiler must not call them.
#define VORN_PIXEL_INLINE inline __attribute__((always_inline))

// Thresholds of the blended members: a sample alpha of this or less leaves the pixel, a
// store alpha of kOpaqueAlpha or more is stored without reading the destination.
constexpr uint32_t kSkipAlpha = 8;
constexpr uint32_t kOpaqueAlpha = 240;

VORN_PIXEL_INLINE uint32_t SampleNearest(uint32_t u, uint32_t v, const SpanTextureInfo& tex) {
    const uint32_t index = (v >> 16) * static_cast<uint32_t>(tex.width) + (u >> 16);
    return index < static_cast<uint32_t>(tex.texelCount) ? tex.texels[index] : 0;
}

// Coverage in bits 24-31 (0..254) and the colour premultiplied by it in bits 0-23.
VORN_PIXEL_INLINE uint32_t SampleBilinear(uint32_t u, uint32_t v, const SpanTextureInfo& tex) {
    const uint32_t us = u - 0x8000u;
    const uint32_t vs = v - 0x8000u;
    const uint32_t fx = (us & 0xfffe) + 1;
    const uint32_t fy = (vs & 0xfffe) + 1;
    const uint32_t iu = static_cast<uint32_t>(FixedFloor(static_cast<int32_t>(us)) >> 16);
    const uint32_t iv = static_cast<uint32_t>(FixedFloor(static_cast<int32_t>(vs)) >> 16);
    const uint32_t width = static_cast<uint32_t>(tex.width);
    const uint32_t count = static_cast<uint32_t>(tex.texelCount);
    const uint32_t i00 = iv * width + iu;
    uint32_t t00, t10, t01, t11;
    // One test for the common case that all four lie inside (i00 + width + 1 < count).
    if (count > width + 1 && i00 < count - width - 1) {
        t00 = tex.texels[i00];
        t10 = tex.texels[i00 + 1];
        t01 = tex.texels[i00 + width];
        t11 = tex.texels[i00 + width + 1];
    } else {
        const uint32_t i10 = i00 + 1;
        const uint32_t i01 = i00 + width;
        const uint32_t i11 = i01 + 1;
        t00 = i00 < count ? tex.texels[i00] : 0;
        t10 = i10 < count ? tex.texels[i10] : 0;
        t01 = i01 < count ? tex.texels[i01] : 0;
        t11 = i11 < count ? tex.texels[i11] : 0;
    }
    const uint32_t w00 = ((((0x10000 - fx) * (0x10000 - fy)) >> 16) * (t00 >> 24)) >> 16;
    const uint32_t w10 = (((fx * (0x10000 - fy)) >> 16) * (t10 >> 24)) >> 16;
    const uint32_t w01 = ((((0x10000 - fx) * fy) >> 16) * (t01 >> 24)) >> 16;
    const uint32_t w11 = (((fx * fy) >> 16) * (t11 >> 24)) >> 16;
    const uint32_t coverage = w00 + w10 + w01 + w11;
#if defined(__SSE2__)
    // The channel sums in 16-bit lanes: every product and sum stays below 0x10000, so the
    // lanes give the scalar results exactly.
    const __m128i zero = _mm_setzero_si128();
    const __m128i texels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t00)),
                                                                 _mm_cvtsi32_si128(static_cast<int>(t10))),
                                              _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t01)),
                                                                 _mm_cvtsi32_si128(static_cast<int>(t11))));
    const __m128i upper = _mm_unpacklo_epi8(texels, zero);  // t00, t10
    const __m128i lower = _mm_unpackhi_epi8(texels, zero);  // t01, t11
    const __m128i weights = _mm_cvtsi32_si128(static_cast<int>(w00 | w10 << 16));
    const __m128i weights2 = _mm_cvtsi32_si128(static_cast<int>(w01 | w11 << 16));
    const __m128i wUpper = _mm_unpacklo_epi64(_mm_shufflelo_epi16(weights, 0x00), _mm_shufflelo_epi16(weights, 0x55));
    const __m128i wLower = _mm_unpacklo_epi64(_mm_shufflelo_epi16(weights2, 0x00), _mm_shufflelo_epi16(weights2, 0x55));
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(upper, wUpper), _mm_mullo_epi16(lower, wLower));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    sum = _mm_srli_epi16(sum, 8);
    const uint32_t color = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum))) & 0xffffff;
    return coverage << 24 | color;
#else
    auto channel = [&](int shift) {
        return (((t00 >> shift) & 0xff) * w00 + ((t10 >> shift) & 0xff) * w10 +
                ((t01 >> shift) & 0xff) * w01 + ((t11 >> shift) & 0xff) * w11) >> 8;
    };
    return coverage << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
#endif
}

VORN_PIXEL_INLINE uint32_t PackRgb565(uint32_t c) {
    return ((c >> 8) & 0xf800) | ((c >> 5) & 0x7e0) | ((c >> 3) & 0x1f);
}

VORN_PIXEL_INLINE uint32_t PackRgb555(uint32_t c) {
    return ((c >> 9) & 0x7c00) | ((c >> 6) & 0x3e0) | ((c >> 3) & 0x1f);
}

// Each channel of c times a byte factor, shifted right by 8; alpha byte 0.
VORN_PIXEL_INLINE uint32_t ScaleColor(uint32_t c, uint32_t factor) {
    const uint32_t rb = (((c & 0xff00ff) * factor) >> 8) & 0xff00ff;
    const uint32_t g = (((c & 0xff00) * factor) >> 8) & 0xff00;
    return rb | g;
}

VORN_PIXEL_INLINE uint32_t TintColor(uint32_t c, const SpanTint& tint) {
    return (((c >> 16 & 0xff) * static_cast<uint32_t>(tint.red)) >> 8) << 16 |
           (((c >> 8 & 0xff) * static_cast<uint32_t>(tint.green)) >> 8) << 8 |
           (((c & 0xff) * static_cast<uint32_t>(tint.blue)) >> 8);
}

// Texel colour times the integer parts of interpolated 16.16 colours (not clamped).
VORN_PIXEL_INLINE uint32_t ModulateTexel(uint32_t c, uint32_t red, uint32_t green, uint32_t blue) {
    return ((((c >> 16 & 0xff) * (red >> 16)) >> 8) & 0xff) << 16 |
           ((((c >> 8 & 0xff) * (green >> 16)) >> 8) & 0xff) << 8 |
           ((((c & 0xff) * (blue >> 16)) >> 8) & 0xff);
}

VORN_PIXEL_INLINE uint32_t PremultiplyVertexAlpha(uint32_t m, uint32_t alpha) {
    const uint32_t ai = alpha >> 16;
    return ((((m >> 16 & 0xff) * ai) >> 8) & 0xff) << 16 | ((((m >> 8 & 0xff) * ai) >> 8) & 0xff) << 8 |
           ((((m & 0xff) * ai) >> 8) & 0xff);
}

// The working copies of a triangle's vertices with the tint folded into their colours.
VORN_PIXEL_INLINE void TintVertexColors(const FixedVertex* in, const SpanTint& tint, FixedVertex* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = in[i];
        out[i].alpha = static_cast<int32_t>((static_cast<uint32_t>(in[i].alpha) * static_cast<uint32_t>(tint.alpha)) >> 8);
        out[i].red = static_cast<int32_t>((static_cast<uint32_t>(in[i].red) * static_cast<uint32_t>(tint.red)) >> 8);
        out[i].green = static_cast<int32_t>((static_cast<uint32_t>(in[i].green) * static_cast<uint32_t>(tint.green)) >> 8);
        out[i].blue = static_cast<int32_t>((static_cast<uint32_t>(in[i].blue) * static_cast<uint32_t>(tint.blue)) >> 8);
    }
}

// Reciprocals for the one division of the 0x8888 blend: for every numerator it meets
// (below 2^17), (n * kBlendReciprocal[f]) >> 32 is n / f exactly.
struct BlendReciprocals {
    uint64_t value[257] = {};
    constexpr BlendReciprocals() {
        for (uint64_t f = 1; f <= 256; ++f) value[f] = (uint64_t{1} << 32) / f + 1;
    }
};
inline constexpr BlendReciprocals kBlendReciprocals{};

VORN_PIXEL_INLINE uint32_t Saturate255(uint32_t c) { return c > 255 ? 255 : c; }

// Source-over onto a destination whose alpha byte is coverage. A pixel that neither side
// covers (result alpha 0 over alpha 0) is left as it was, and a channel is held at 255.
VORN_PIXEL_INLINE uint32_t BlendStore8888(uint32_t d, uint32_t s, uint32_t a) {
    const uint32_t da = d >> 24;
    const uint32_t f = 256 - (((256 - da) * (256 - a)) >> 8);
    if (f == 0) return d;
    const uint64_t recip = kBlendReciprocals.value[f];
    auto channel = [&](int shift) {
        const uint32_t n = ((s >> shift) & 0xff) * 256 + ((((d >> shift) & 0xff) * da) >> 8) * (256 - a);
        return Saturate255(static_cast<uint32_t>((n * recip) >> 32));
    };
    return (f - 1) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// The destination weighted by (255 - a) / 256 plus the premultiplied source; alpha 0xff.
VORN_PIXEL_INLINE uint32_t BlendStore888(uint32_t d, uint32_t s, uint32_t a) {
    const uint32_t k = 255 - a;
    auto channel = [&](int shift) {
        return Saturate255(((s >> shift) & 0xff) + ((((d >> shift) & 0xff) * k) >> 8));
    };
    return 0xff000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

VORN_PIXEL_INLINE uint32_t SaturateField(uint32_t field, uint32_t max) { return field > max ? max : field; }

VORN_PIXEL_INLINE uint32_t BlendStore565(uint32_t d, uint32_t s, uint32_t a) {
    const uint32_t k = (255 - a) >> 3;
    const uint32_t red = SaturateField((((d >> 11) & 0x1f) * k >> 5) + ((s >> 19) & 0x1f), 0x1f);
    const uint32_t green = SaturateField((((d >> 5) & 0x3f) * k >> 5) + ((s >> 10) & 0x3f), 0x3f);
    const uint32_t blue = SaturateField(((d & 0x1f) * k >> 5) + ((s >> 3) & 0x1f), 0x1f);
    return red << 11 | green << 5 | blue;
}

VORN_PIXEL_INLINE uint32_t BlendStore555(uint32_t d, uint32_t s, uint32_t a) {
    const uint32_t k = (255 - a) >> 3;
    const uint32_t red = SaturateField((((d >> 10) & 0x1f) * k >> 5) + ((s >> 19) & 0x1f), 0x1f);
    const uint32_t green = SaturateField((((d >> 5) & 0x1f) * k >> 5) + ((s >> 11) & 0x1f), 0x1f);
    const uint32_t blue = SaturateField(((d & 0x1f) * k >> 5) + ((s >> 3) & 0x1f), 0x1f);
    return red << 10 | green << 5 | blue;
}
