/*
 * Draws one triangle into a destination of a given format, with the texture, blend, tint and
 * filter choices fixed at compile time. TriSpanMember prepares the vertices and hands WalkTriangle
 * a callback, which receives a row, a first pixel, a count and the interpolated values with their
 * steps. Each pixel's colour and alpha then go through DestFormat, which stores or blends them.
 * Blend expects a premultiplied colour, so the callers scale by alpha first.
 */
#pragma once
#include <cstdint>

#include "raster/PixelOps.h"
#include "raster/SpanTypes.h"
#include "raster/TriangleWalk.h"

// Destination format codes (also declared, as an enum, in TriangleStrip.h).
constexpr uint32_t kSpanFormat8888 = 0x8888;
constexpr uint32_t kSpanFormat888 = 0x888;
constexpr uint32_t kSpanFormat565 = 0x565;
constexpr uint32_t kSpanFormat555 = 0x555;

namespace span_detail {

// How one destination format stores a colour opaquely and blends a premultiplied colour.
template <uint32_t kFormat>
struct DestFormat;

// The primary template has no definition, so a format code without a specialisation here fails to
// compile.
template <>
struct DestFormat<kSpanFormat8888> {
    using Pixel = uint32_t;
    static VORN_PIXEL_INLINE uint32_t Opaque(uint32_t c) { return c | 0xff000000u; }
    // Source 100 at alpha 128 over a pixel of alpha 0: the divisor is 128, and 100 * 256 / 128 =
    // 200 is stored with alpha 127. The stored colour is thus not premultiplied.
    static VORN_PIXEL_INLINE uint32_t Blend(uint32_t d, uint32_t s, uint32_t a) { return BlendStore8888(d, s, a); }
};
template <>
struct DestFormat<kSpanFormat888> {
    using Pixel = uint32_t;
    static VORN_PIXEL_INLINE uint32_t Opaque(uint32_t c) { return c | 0xff000000u; }
    static VORN_PIXEL_INLINE uint32_t Blend(uint32_t d, uint32_t s, uint32_t a) { return BlendStore888(d, s, a); }
};
template <>
struct DestFormat<kSpanFormat565> {
    using Pixel = uint16_t;
    static VORN_PIXEL_INLINE uint32_t Opaque(uint32_t c) { return PackRgb565(c); }
    // The destination's weight has five bits: alpha 128 gives (255 - 128) >> 3 = 15, so the old
    // colour counts 15/32.
    static VORN_PIXEL_INLINE uint32_t Blend(uint32_t d, uint32_t s, uint32_t a) { return BlendStore565(d, s, a); }
};
template <>
struct DestFormat<kSpanFormat555> {
    using Pixel = uint16_t;
    static VORN_PIXEL_INLINE uint32_t Opaque(uint32_t c) { return PackRgb555(c); }
    // Bit 15 stays clear here and in Opaque.
    static VORN_PIXEL_INLINE uint32_t Blend(uint32_t d, uint32_t s, uint32_t a) { return BlendStore555(d, s, a); }
};

// One pixel of an untextured, vertex-coloured triangle: thresholds on the 16.16 alpha.
template <uint32_t kFormat>
VORN_PIXEL_INLINE void VertexColorPixel(typename DestFormat<kFormat>::Pixel* p, uint32_t al, uint32_t r, uint32_t g, uint32_t b) {
    using D = DestFormat<kFormat>;
    using Pixel = typename D::Pixel;
    // Alpha above 240.0 is opaque; exactly 240.0 still blends, unlike in the textured members,
    // where 240 is stored outright.
    if (al > 0xf00000u) {
        *p = static_cast<Pixel>(D::Opaque((r & 0xff0000) | ((g >> 8) & 0xff00) | ((b >> 16) & 0xff)));
        return;
    }
    if (al <= 0x80000u) return;
    // Here a lies in 8..240, so r * a below fits 32 bits for a red under 256.0.
    const uint32_t a = al >> 16;
    uint32_t s;
    if constexpr (kFormat == kSpanFormat8888) {
        // Red keeps 16 fraction bits of its 16.16 value, green 8, blue none.
        s = (((r * a) >> 24) & 0xff) << 16 | ((((g >> 8) * a) >> 16) & 0xff) << 8 | (((b >> 16) * a) >> 8 & 0xff);
    } else {
        // Red and blue in one product; blue is not masked to a byte.
        const uint32_t rb = ((((r >> 16) & 0xff) << 16 | (b >> 16)) * a >> 8) & 0xff00ff;
        s = rb | ((((g >> 16) & 0xff) * a) >> 8) << 8;
    }
    *p = static_cast<Pixel>(D::Blend(*p, s, a));
}

}  // namespace span_detail

// The span function of one destination format and one combination of SpanIndex feature
// bits. The table holds one instantiation per distinct member.
template <uint32_t kFormat, uint32_t kFeatures>
void TriSpanMember(const FixedVertex* vertices, void* destBits, uint32_t destPitch, const SpanTextureInfo* texture,
                   const SpanTint* tint) {
    using D = span_detail::DestFormat<kFormat>;
    using Pixel = typename D::Pixel;
    constexpr bool kTextured = (kFeatures & SPAN_TEXTURED) != 0;
    constexpr bool kBlend = (kFeatures & SPAN_BLEND) != 0;
    constexpr bool kVertexColors = (kFeatures & SPAN_VERTEX_COLORS) != 0;
    constexpr bool kTint = (kFeatures & SPAN_TINT) != 0;
    constexpr bool kBilinear = (kFeatures & SPAN_BILINEAR) != 0;
    static_assert(kTextured || kVertexColors, "an untextured member interpolates vertex colours");

    // Declared outside the branch because vertices points at it until the walk ends. The tint is
    // folded in here once, so the pixel code of vertex-coloured members leaves it out.
    FixedVertex tinted[3];
    if constexpr (kVertexColors && kTint) {
        TintVertexColors(vertices, *tint, tinted);
        vertices = tinted;
    }

    if constexpr (!kTextured) {
        // Walks four values from index 2 on: alpha, red, green and blue.
        triangle_walk::WalkTriangle<2, 4>(
            vertices, destBits, destPitch, sizeof(Pixel),
            [](uint8_t* row, int32_t first, int32_t count, const int32_t* at, const int32_t* step) {
                Pixel* p = reinterpret_cast<Pixel*>(row) + first;
                uint32_t al = static_cast<uint32_t>(at[0]), r = static_cast<uint32_t>(at[1]);
                uint32_t g = static_cast<uint32_t>(at[2]), b = static_cast<uint32_t>(at[3]);
                const uint32_t sal = static_cast<uint32_t>(step[0]), sr = static_cast<uint32_t>(step[1]);
                const uint32_t sg = static_cast<uint32_t>(step[2]), sb = static_cast<uint32_t>(step[3]);
                for (; count > 0; --count, ++p) {
                    span_detail::VertexColorPixel<kFormat>(p, al, r, g, b);
                    // Unsigned sums wrap, so a negative step works: 0x200000 + 0xffff0000 gives
                    // 0x1f0000.
                    al += sal;
                    r += sr;
                    g += sg;
                    b += sb;
                }
            });
    } else {
        // The texture is read only in this branch and the tint only with kTint, so other members
        // can be given null.
        const SpanTextureInfo tex = *texture;
        const uint32_t tintAlpha = kTint ? static_cast<uint32_t>(tint->alpha) : 255;
        const SpanTint tintColor = kTint ? *tint : SpanTint{};
        // Vertex-coloured members walk alpha, red, green, blue, u, v from index 2; the others just
        // u, v from index 6.
        constexpr int kFirst = kVertexColors ? 2 : 6;
        constexpr int kCount = kVertexColors ? 6 : 2;
        triangle_walk::WalkTriangle<kFirst, kCount>(
            vertices, destBits, destPitch, sizeof(Pixel),
            [&](uint8_t* row, int32_t first, int32_t count, const int32_t* at, const int32_t* step) {
                Pixel* p = reinterpret_cast<Pixel*>(row) + first;
                uint32_t attr[kCount];
                uint32_t attrStep[kCount];
                for (int i = 0; i < kCount; ++i) {
                    attr[i] = static_cast<uint32_t>(at[i]);
                    attrStep[i] = static_cast<uint32_t>(step[i]);
                }
                auto pixel = [&](Pixel* dest) {
                    const uint32_t u = attr[kCount - 2];
                    const uint32_t v = attr[kCount - 1];
                    const uint32_t sample = kBilinear ? SampleBilinear(u, v, tex) : SampleNearest(u, v, tex);
                    // Without SPAN_BLEND the texel's alpha is ignored, yet a tint or vertex alpha
                    // can still bring the pixel below the opaque limit and have it blended.
                    const uint32_t sampleAlpha = kBlend ? sample >> 24 : 255;
                    // Leaves this pixel only; the loop outside still steps the attributes, so the
                    // next pixel samples the right place.
                    if (kBlend && sampleAlpha <= kSkipAlpha) return;
                    uint32_t color = sample & 0xffffff;
                    uint32_t a = sampleAlpha;
                    if constexpr (kVertexColors) {
                        color = ModulateTexel(color, attr[1], attr[2], attr[3]);
                        // Vertex alpha 200 and sample alpha 128 give 100; 255 and 255 give 254,
                        // which still counts as opaque.
                        a = ((attr[0] >> 16) * sampleAlpha) >> 8;
                        // A bilinear sample is already weighted by its coverage, so just the
                        // vertex alpha is missing.
                        if constexpr (kBilinear) color = PremultiplyVertexAlpha(color, attr[0]);
                    } else if constexpr (kTint) {
                        color = TintColor(color, tintColor);
                        a = (tintAlpha * sampleAlpha) >> 8;
                        if constexpr (kBilinear) color = ScaleColor(color, tintAlpha);
                    }
                    if (a >= kOpaqueAlpha) {
                        *dest = static_cast<Pixel>(D::Opaque(color));
                    } else {
                        // A nearest sample is still straight colour and takes the whole alpha
                        // here; scaling a bilinear one again would darken it.
                        const uint32_t s = kBilinear ? color : ScaleColor(color, a);
                        *dest = static_cast<Pixel>(D::Blend(*dest, s, a));
                    }
                };
                for (; count > 0; --count, ++p) {
                    pixel(p);
                    for (int i = 0; i < kCount; ++i) attr[i] += attrStep[i];
                }
            });
    }
}

// Leaves the destination unchanged: an untextured triangle without vertex colours.
void DrawNothingSpan(const FixedVertex* vertices, void* destBits, uint32_t destPitch, const SpanTextureInfo* texture,
                     const SpanTint* tint);

