#include "graphics/BlendKernels.h"

#include "graphics/AddClampTable.h"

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

void BlitRow(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (src[i] >> 24) dst[i] = BlitPixel(src[i], dst[i]);
}

void BlitRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    const bool grey = tint.IsGrey();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = (src[i] >> 24) * tint.alpha / 255;
        if (a == 0) continue;
        dst[i] = grey ? BlitPixelGrey(src[i], dst[i], a, tint.red)
                      : BlitPixelColor(src[i], dst[i], a, tint);
    }
}

void BlendRowOntoOpaque(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t a = s >> 24, inv = 256 - a;
        const uint32_t r = (Ch(s, 16) * a + Ch(d, 16) * inv) >> 8;
        const uint32_t g = (Ch(s, 8) * a + Ch(d, 8) * inv) >> 8;
        const uint32_t b = (Ch(s, 0) * a >> 8) + (Ch(d, 0) * inv >> 8);
        dst[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void AddRow(uint32_t* dst, const uint32_t* src, size_t n, bool sourceHasAlpha) {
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

void AddRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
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
