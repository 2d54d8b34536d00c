/*
 * Draws horizontal runs of pixels, textured or in one colour. SelectTexturedSpan picks a loop
 * compiled for one texel format, blend and tint choice, so these are not tested per pixel, while
 * the filter is passed with each span. Texture coordinates are 16.16 fixed point with texel
 * centres on whole numbers, and positions outside the texture repeat its edge texels.
 */
#include "platform/d3d/SoftwareSpans.h"

#include "platform/d3d/PixelMath.h"

namespace platform::d3d {
namespace {

template <int B>
inline void Put(uint32_t& d, uint32_t p) {
    if constexpr (B == kBlendOff) {
        d = p | 0xFF000000u;
    } else if constexpr (B == kBlendAlpha) {
        const uint32_t a = p >> 24;
        // Alpha 255 is copied because blending would lose a step: 255 x 255 >> 8 is 254.
        if (a == 255)
            d = p;
        else if (a != 0)
            d = BlendAlpha(p, d);
    } else {
        d = BlendAdd(p, d);
    }
}

inline int32_t Clamp(int32_t i, int32_t size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

template <int F, int B, bool Tint>
void TexturedSpanLoop(uint32_t* dst, int32_t n, const TextureView& tex, int64_t s, int64_t ds,
                      int64_t t, int64_t dt, uint32_t tint, SpanFilter filter) {
    const int32_t w = tex.width, h = tex.height;
    if (filter == kSpanTexelCopy) {
        // The steps ds and dt are not used here: this filter needs one texel per pixel along a
        // single row. Adding 0x80 absorbs small errors below a whole texel, so 0x1FF80 gives texel
        // 2.
        const int32_t i = static_cast<int32_t>((s + 0x80) >> 16);
        const uint8_t* row = tex.pixels + static_cast<size_t>(Clamp(static_cast<int32_t>((t + 0x80) >> 16), h)) * tex.pitch;
        int32_t k = 0;
        // Pixels left of the texture repeat its first texel, right of it its last.
        for (; k < n && i + k < 0; ++k) {
            uint32_t p = Fetch<F>(tex, row, 0);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        // Can be negative when the span starts right of the texture; the middle loop then does
        // nothing. With w 4, i -2 and n 10, two pixels repeat texel 0, pixels 2 to 5 take texels 0
        // to 3 and the last four repeat texel 3.
        const int32_t inside = std::min(n, w - i);
        if constexpr (F == kTexel8888 && !Tint && B == kBlendOff) {
            for (; k < inside; ++k) dst[k] = Fetch<F>(tex, row, i + k) | 0xFF000000u;
        } else {
            for (; k < inside; ++k) {
                uint32_t p = Fetch<F>(tex, row, i + k);
                if constexpr (Tint) p = Modulate(p, tint);
                Put<B>(dst[k], p);
            }
        }
        for (; k < n; ++k) {
            uint32_t p = Fetch<F>(tex, row, w - 1);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        return;
    }
    if (filter == kSpanPoint) {
        for (int32_t k = 0; k < n; ++k, s += ds, t += dt) {
            // Rounds to the nearest texel centre: 1.25 gives texel 1, 1.5 gives texel 2.
            const int32_t x = Clamp(static_cast<int32_t>((s + 0x8000) >> 16), w);
            const int32_t y = Clamp(static_cast<int32_t>((t + 0x8000) >> 16), h);
            uint32_t p = Fetch<F>(tex, tex.pixels + static_cast<size_t>(y) * tex.pitch, x);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        return;
    }
    for (int32_t k = 0; k < n; ++k, s += ds, t += dt) {
        const int64_t sr = s + 0x80, tr = t + 0x80;
        const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
        // Index and weight come from the same rounded value, so they carry together: 0x1FF80
        // becomes texel 2 with weight 0.
        const uint32_t fx = static_cast<uint32_t>(sr >> 8) & 0xFF, fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
        const int32_t x0 = Clamp(i, w), x1 = Clamp(i + 1, w);
        const uint8_t* r0 = tex.pixels + static_cast<size_t>(Clamp(j, h)) * tex.pitch;
        const uint8_t* r1 = tex.pixels + static_cast<size_t>(Clamp(j + 1, h)) * tex.pitch;
        uint32_t p = Bilerp(Fetch<F>(tex, r0, x0), Fetch<F>(tex, r0, x1), Fetch<F>(tex, r1, x0),
                            Fetch<F>(tex, r1, x1), fx, fy);
        if constexpr (Tint) p = Modulate(p, tint);
        Put<B>(dst[k], p);
    }
}

template <int F>
TexturedSpan ForBlend(BlendKind blend, bool tinted) {
    switch (blend) {
        case kBlendOff: return tinted ? &TexturedSpanLoop<F, kBlendOff, true> : &TexturedSpanLoop<F, kBlendOff, false>;
        case kBlendAlpha: return tinted ? &TexturedSpanLoop<F, kBlendAlpha, true> : &TexturedSpanLoop<F, kBlendAlpha, false>;
        default: return tinted ? &TexturedSpanLoop<F, kBlendAdd, true> : &TexturedSpanLoop<F, kBlendAdd, false>;
    }
}

}  // namespace

TexturedSpan SelectTexturedSpan(TexelFormat format, BlendKind blend, bool tinted) {
    switch (format) {
        case kTexel8888: return ForBlend<kTexel8888>(blend, tinted);
        case kTexel4444: return ForBlend<kTexel4444>(blend, tinted);
        case kTexel565: return ForBlend<kTexel565>(blend, tinted);
        default: return ForBlend<kTexelP8>(blend, tinted);
    }
}

void FillSpan(uint32_t* dst, int32_t n, uint32_t color, BlendKind blend) {
    const uint32_t a = color >> 24;
    // Each way of filling leaves the alpha byte at 255 here, whatever alpha the colour has when
    // blending is off.
    if (blend == kBlendOff || (blend == kBlendAlpha && a == 255)) {
        std::fill_n(dst, n, color | 0xFF000000u);
    } else if (blend == kBlendAlpha) {
        if (a == 0) return;
        for (int32_t k = 0; k < n; ++k) dst[k] = BlendAlpha(color, dst[k]);
    } else {
        if (a == 0) return;
        for (int32_t k = 0; k < n; ++k) dst[k] = BlendAdd(color, dst[k]);
    }
}

}  // namespace platform::d3d
