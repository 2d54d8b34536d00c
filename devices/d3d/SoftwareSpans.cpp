#include "devices/d3d/SoftwareSpans.h"

#include "devices/d3d/PixelMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VORN_D3D_SSE2 1
#endif

namespace platform::d3d {
namespace {

#if VORN_D3D_SSE2
// One pixel per call in 16-bit lanes (blue, green, red, alpha in the low four), with the same
// arithmetic as the scalar forms in PixelMath.h, so both give the same bits.
inline __m128i Widen2(uint32_t a, uint32_t b) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
                             _mm_setzero_si128());
}

// Bilinear mix of two texel pairs (16-bit lanes: first texel low, second high).
inline __m128i Bilerp16(__m128i top, __m128i bottom, uint32_t fx, uint32_t fy) {
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)), _mm_set1_epi16(static_cast<short>(fx)));
    const __m128i wy = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fy)), _mm_set1_epi16(static_cast<short>(fy)));
    top = _mm_mullo_epi16(top, wx);
    bottom = _mm_mullo_epi16(bottom, wx);
    top = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
    bottom = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
    __m128i v = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wy);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
}

inline __m128i TintWeights(uint32_t tint) {
    auto w = [&](int shift) { return static_cast<short>(Ch(tint, shift) + (Ch(tint, shift) >> 7)); };
    return _mm_set_epi16(0, 0, 0, 0, w(24), w(16), w(8), w(0));
}

// Source (16-bit lanes) over the opaque pixel d, as BlendAlpha; d unchanged when alpha is 0.
inline uint32_t BlendAlpha16(__m128i s, uint32_t d) {
    const uint32_t a = static_cast<uint32_t>(_mm_extract_epi16(s, 3));
    if (a == 0) return d;
    if (a == 255) return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
    const __m128i dd = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_setzero_si128());
    const __m128i p = _mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(a)));
    const __m128i q = _mm_mullo_epi16(dd, _mm_set1_epi16(static_cast<short>(256 - a)));
    const __m128i x = _mm_srli_epi16(_mm_add_epi16(p, q), 8);
    const __m128i y = _mm_add_epi16(_mm_srli_epi16(p, 8), _mm_srli_epi16(q, 8));
    const __m128i blue = _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1);
    const __m128i out = _mm_or_si128(_mm_and_si128(blue, y), _mm_andnot_si128(blue, x));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))) | 0xFF000000u;
}

inline uint32_t Pack16(__m128i s) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, s))); }
#endif

template <int B>
inline void Put(uint32_t& d, uint32_t p) {
    if constexpr (B == kBlendOff) {
        d = p | 0xFF000000u;
    } else if constexpr (B == kBlendAlpha) {
        const uint32_t a = p >> 24;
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
        const int32_t i = static_cast<int32_t>((s + 0x80) >> 16);
        const uint8_t* row = tex.pixels + static_cast<size_t>(Clamp(static_cast<int32_t>((t + 0x80) >> 16), h)) * tex.pitch;
        int32_t k = 0;
        // Pixels left of the texture repeat its first texel, right of it its last.
        for (; k < n && i + k < 0; ++k) {
            uint32_t p = Fetch<F>(tex, row, 0);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        const int32_t inside = std::min(n, w - i);
        if constexpr (F == kTexel8888 && !Tint && B == kBlendOff) {
            for (; k < inside; ++k) dst[k] = Fetch<F>(tex, row, i + k) | 0xFF000000u;
        } else if constexpr (F == kTexel8888 && !Tint && B == kBlendAlpha) {
#if VORN_D3D_SSE2
            // Four texels at a time: all opaque are copied, all transparent skipped.
            const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            for (; k + 4 <= inside; k += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * static_cast<size_t>(i + k)));
                const __m128i a = _mm_and_si128(v, alpha);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), v);
                } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) != 0xFFFF) {
                    for (int32_t q = 0; q < 4; ++q) Put<B>(dst[k + q], Fetch<F>(tex, row, i + k + q));
                }
            }
#endif
            for (; k < inside; ++k) Put<B>(dst[k], Fetch<F>(tex, row, i + k));
        } else if constexpr (F == kTexel8888 && Tint && B == kBlendAlpha) {
#if VORN_D3D_SSE2
            const __m128i tw = TintWeights(tint);
            for (; k < inside; ++k) {
                const uint32_t p = Fetch<F>(tex, row, i + k);
                if ((p >> 24) == 0) continue;
                const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
                dst[k] = BlendAlpha16(_mm_srli_epi16(_mm_mullo_epi16(v, tw), 8), dst[k]);
            }
#endif
            for (; k < inside; ++k) Put<B>(dst[k], Modulate(Fetch<F>(tex, row, i + k), tint));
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
            const int32_t x = Clamp(static_cast<int32_t>((s + 0x8000) >> 16), w);
            const int32_t y = Clamp(static_cast<int32_t>((t + 0x8000) >> 16), h);
            uint32_t p = Fetch<F>(tex, tex.pixels + static_cast<size_t>(y) * tex.pitch, x);
            if constexpr (Tint) p = Modulate(p, tint);
            Put<B>(dst[k], p);
        }
        return;
    }
#if VORN_D3D_SSE2
    if constexpr (B != kBlendAdd) {
        const __m128i tw = TintWeights(tint);
        for (int32_t k = 0; k < n; ++k, s += ds, t += dt) {
            const int64_t sr = s + 0x80, tr = t + 0x80;
            const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
            const uint32_t fx = static_cast<uint32_t>(sr >> 8) & 0xFF, fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
            const uint8_t* r0 = tex.pixels + static_cast<size_t>(Clamp(j, h)) * tex.pitch;
            const uint8_t* r1 = tex.pixels + static_cast<size_t>(Clamp(j + 1, h)) * tex.pitch;
            __m128i top, bottom;
            if (F == kTexel8888 && i >= 0 && i + 1 < w) {
                // Both columns inside: each row's pair is one 8-byte load.
                const __m128i zero = _mm_setzero_si128();
                top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + 4 * static_cast<size_t>(i))), zero);
                bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + 4 * static_cast<size_t>(i))), zero);
            } else {
                const int32_t x0 = Clamp(i, w), x1 = Clamp(i + 1, w);
                top = Widen2(Fetch<F>(tex, r0, x0), Fetch<F>(tex, r0, x1));
                bottom = Widen2(Fetch<F>(tex, r1, x0), Fetch<F>(tex, r1, x1));
            }
            __m128i p = Bilerp16(top, bottom, fx, fy);
            if constexpr (Tint) p = _mm_srli_epi16(_mm_mullo_epi16(p, tw), 8);
            if constexpr (B == kBlendAlpha)
                dst[k] = BlendAlpha16(p, dst[k]);
            else
                dst[k] = Pack16(p) | 0xFF000000u;
        }
        return;
    }
#endif
    for (int32_t k = 0; k < n; ++k, s += ds, t += dt) {
        const int64_t sr = s + 0x80, tr = t + 0x80;
        const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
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
