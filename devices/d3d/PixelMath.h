/*
 * Works out the colour of a single pixel: texels are fetched and filtered, passed through the
 * texture-stage operations, then blended with what the target holds. Sample turns a 16.16 position
 * into a texel through AddressTexel and FetchAny, Shade runs the samples through StageArg and
 * StageOp, and BlendPixel combines the result with a colour in ReadTarget's form, ready for
 * WriteTarget. Everything between the fetch and the write is 0xAARRGGBB whatever the surface
 * layouts are. The functions keep no state; they read the views and RasterState that the caller
 * has filled in.
 */
#pragma once
// Pixel arithmetic of the software 3D device: texel fetches, bilinear filtering, texture-stage
// operations and blending, one 0xAARRGGBB pixel at a time.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/SoftwareRaster.h"

namespace platform::d3d {

// a x b / 255, exact when either is 0 or 255.
inline uint32_t Mul8(uint32_t a, uint32_t b) { return (a * (b + (b >> 7))) >> 8; }
inline uint32_t Sat8(uint32_t v) { return v > 255 ? 255 : v; }
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Every channel of p times the same channel of c.
inline uint32_t Modulate(uint32_t p, uint32_t c) {
    // The order of the arguments counts, as Mul8 widens only its second factor: a 255 in c becomes
    // 256 and returns p's channel unchanged, while 255 in p with 100 in c gives 25500 >> 8 = 99.
    return Mul8(Ch(p, 24), Ch(c, 24)) << 24 | Mul8(Ch(p, 16), Ch(c, 16)) << 16 |
           Mul8(Ch(p, 8), Ch(c, 8)) << 8 | Mul8(Ch(p, 0), Ch(c, 0));
}

// Per channel saturating sum of two pixels (alpha included).
inline uint32_t AddSat(uint32_t a, uint32_t b) {
    // Two channels are summed per word with eight free bits between them, so a carry lands in bit
    // 8 or 24 and not in the neighbouring channel.
    uint32_t rb = (a & 0xFF00FF) + (b & 0xFF00FF);
    uint32_t ag = ((a >> 8) & 0xFF00FF) + ((b >> 8) & 0xFF00FF);
    const uint32_t orb = rb & 0x1000100, oag = ag & 0x1000100;
    // A carry bit less itself shifted down by 8 is a full byte of ones under it: 200 + 100 = 0x12C
    // has carry 0x100, 0x100 - 1 = 0xFF, and the OR makes the channel 255. Without a carry nothing
    // is added.
    rb = (rb | (orb - (orb >> 8))) & 0xFF00FF;
    ag = (ag | (oag - (oag >> 8))) & 0xFF00FF;
    return rb | ag << 8;
}

// Reads texel x of a row that already starts at the right line; x must lie inside the texture, as
// nothing here checks it. The 16- and 32-bit texels are copied out with memcpy, so the row needs
// no particular alignment.
template <int F>
inline uint32_t Fetch(const TextureView& t, const uint8_t* row, int32_t x) {
    if constexpr (F == kTexel8888) {
        uint32_t p;
        std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
        return p;
    } else if constexpr (F == kTexel4444) {
        uint16_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
        const uint32_t a = (v >> 12) & 15, r = (v >> 8) & 15, g = (v >> 4) & 15, b = v & 15;
        // Times 17 repeats the four bits in both halves of the byte, so 15 becomes 255 and 0 stays
        // 0.
        return (a * 17) << 24 | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    } else if constexpr (F == kTexel565) {
        uint16_t v;
        std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
        const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // The top bits are repeated at the bottom so that full intensity stays full: red 31 gives
        // 248 | 7 = 255. The format has no alpha and reads as opaque.
        return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
    } else {
        return t.palette[row[x]];
    }
}

// x and y must already have been through AddressTexel. A format other than the three named is read
// as palette indices, which needs t.palette to be set.
inline uint32_t FetchAny(const TextureView& t, int32_t x, int32_t y) {
    const uint8_t* row = t.pixels + static_cast<size_t>(y) * t.pitch;
    switch (t.format) {
        case kTexel8888: return Fetch<kTexel8888>(t, row, x);
        case kTexel4444: return Fetch<kTexel4444>(t, row, x);
        case kTexel565: return Fetch<kTexel565>(t, row, x);
        default: return Fetch<kTexelP8>(t, row, x);
    }
}

// Bilinear mix of four texels with 8-bit weights fx, fy (0 = the first texel).
inline uint32_t Bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    // The weights of a pair add up to 256, so a channel's sum is at most 255 * 256 = 65280 and
    // stays within its 16-bit lane. With fx = 64, texels 100 and 200 give (100 * 192 + 200 * 64)
    // >> 8 = 125.
    const uint32_t ifx = 256 - fx, ify = 256 - fy;
    const uint32_t rb0 = (((p00 & 0xFF00FF) * ifx + (p10 & 0xFF00FF) * fx) >> 8) & 0xFF00FF;
    const uint32_t ag0 = ((((p00 >> 8) & 0xFF00FF) * ifx + ((p10 >> 8) & 0xFF00FF) * fx) >> 8) & 0xFF00FF;
    const uint32_t rb1 = (((p01 & 0xFF00FF) * ifx + (p11 & 0xFF00FF) * fx) >> 8) & 0xFF00FF;
    const uint32_t ag1 = ((((p01 >> 8) & 0xFF00FF) * ifx + ((p11 >> 8) & 0xFF00FF) * fx) >> 8) & 0xFF00FF;
    const uint32_t rb = ((rb0 * ify + rb1 * fy) >> 8) & 0xFF00FF;
    // Alpha and green were shifted down by 8 for the first mix; the product with the 8-bit weights
    // brings them back up to their own places, so only the mask is needed here.
    const uint32_t ag = (ag0 * ify + ag1 * fy) & 0xFF00FF00;
    return rb | ag;
}

// Brings a texel index into 0 .. size - 1; size must be above zero. With size 4, index -1 gives 3
// when wrapped and 0 when mirrored, and index 4 gives 0 and 3. Any other mode clamps to the edge.
inline int32_t AddressTexel(int32_t i, int32_t size, uint32_t mode) {
    if (mode == D3DTADDRESS_WRAP) {
        const int32_t m = i % size;
        return m < 0 ? m + size : m;
    }
    if (mode == D3DTADDRESS_MIRROR) {
        int32_t m = i % (2 * size);
        if (m < 0) m += 2 * size;
        return m < size ? m : 2 * size - 1 - m;
    }
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

// One sample at texel-space 16.16 position (s, t).
inline uint32_t Sample(const StageSetup& stage, int64_t s, int64_t t, bool linear) {
    const TextureView& tex = stage.texture;
    if (!linear) {
        // Whole numbers are texel centres, so adding half a texel before the shift picks the
        // nearest one: 1.5 goes to texel 2.
        const int32_t x = AddressTexel(static_cast<int32_t>((s + 0x8000) >> 16), tex.width, stage.addressU);
        const int32_t y = AddressTexel(static_cast<int32_t>((t + 0x8000) >> 16), tex.height, stage.addressV);
        return FetchAny(tex, x, y);
    }
    // Rounds to the nearest 1/256 before the position is split, so that a position just short of a
    // texel counts as that texel: 0x1FF80 becomes 0x20000, which is texel 2 with weight 0.
    const int64_t sr = s + 0x80, tr = t + 0x80;
    const int32_t i = static_cast<int32_t>(sr >> 16), j = static_cast<int32_t>(tr >> 16);
    const uint32_t fx = static_cast<uint32_t>(sr >> 8) & 0xFF, fy = static_cast<uint32_t>(tr >> 8) & 0xFF;
    const int32_t x0 = AddressTexel(i, tex.width, stage.addressU);
    const int32_t y0 = AddressTexel(j, tex.height, stage.addressV);
    // With both weights 0 the mix would return the first texel anyway, so the other three fetches
    // are spared.
    if (fx == 0 && fy == 0) return FetchAny(tex, x0, y0);
    // The neighbour is addressed on its own, so at the right edge it wraps to the first column or
    // stays on the last one as the mode asks.
    const int32_t x1 = AddressTexel(i + 1, tex.width, stage.addressU);
    const int32_t y1 = AddressTexel(j + 1, tex.height, stage.addressV);
    return Bilerp(FetchAny(tex, x0, y0), FetchAny(tex, x1, y0), FetchAny(tex, x0, y1),
                  FetchAny(tex, x1, y1), fx, fy);
}

// Only the low four bits choose the source, so modifier bits in arg have no effect here. An
// unknown source reads as white, which leaves a modulation as it is.
inline uint32_t StageArg(uint32_t arg, uint32_t diffuse, uint32_t current, uint32_t texel,
                         uint32_t specular, uint32_t factor) {
    switch (arg & 0xF) {
        case D3DTA_DIFFUSE: return diffuse;
        case D3DTA_CURRENT: return current;
        case D3DTA_TEXTURE: return texel;
        case D3DTA_TFACTOR: return factor;
        case D3DTA_SPECULAR: return specular;
        default: return 0xFFFFFFFF;
    }
}

// Works on all four channels; Shade keeps either the colour or the alpha of the result. The
// doubled forms saturate after the 8-bit product: 200 by 200 gives 157, and twice that is held at
// 255. Operations not listed return a.
inline uint32_t StageOp(uint32_t op, uint32_t a, uint32_t b) {
    switch (op) {
        case D3DTOP_SELECTARG1: return a;
        case D3DTOP_SELECTARG2: return b;
        case D3DTOP_MODULATE: return Modulate(a, b);
        case D3DTOP_MODULATE2X: {
            const uint32_t m = Modulate(a, b);
            return AddSat(m, m);
        }
        case D3DTOP_MODULATE4X: {
            const uint32_t m = Modulate(a, b);
            const uint32_t m2 = AddSat(m, m);
            return AddSat(m2, m2);
        }
        case D3DTOP_ADD: return AddSat(a, b);
        default: return a;
    }
}

// The texture-stage cascade for one pixel; texel[s] is stage s's sample (white without texture).
inline uint32_t Shade(const RasterState& st, uint32_t diffuse, uint32_t specular, const uint32_t* texel) {
    uint32_t current = diffuse;
    for (int32_t s = 0; s < st.stages; ++s) {
        const StageSetup& g = st.stage[s];
        const uint32_t c = StageOp(g.colorOp, StageArg(g.colorArg1, diffuse, current, texel[s], specular, st.textureFactor),
                                   StageArg(g.colorArg2, diffuse, current, texel[s], specular, st.textureFactor));
        // A stage with its alpha operation disabled hands on the alpha of the stage before it.
        uint32_t a = current >> 24;
        if (g.alphaOp != D3DTOP_DISABLE)
            a = StageOp(g.alphaOp, StageArg(g.alphaArg1, diffuse, current, texel[s], specular, st.textureFactor),
                        StageArg(g.alphaArg2, diffuse, current, texel[s], specular, st.textureFactor)) >> 24;
        // Stored only once both halves are known, as the alpha arguments may still ask for the
        // previous stage's value.
        current = a << 24 | (c & 0xFFFFFF);
    }
    return current;
}

// Source over an opaque target in 1/256 steps of the source alpha: the software blitters'
// arithmetic, so both paths give the same pixels.
inline uint32_t BlendAlpha(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const uint32_t inv = 256 - a;
    const uint32_t r = (Ch(s, 16) * a + Ch(d, 16) * inv) >> 8;
    const uint32_t g = (Ch(s, 8) * a + Ch(d, 8) * inv) >> 8;
    // Blue drops the fraction of each product separately, where red and green drop it once from
    // the sum: source and target 1 at alpha 128 give 0 here and 1 there. Joining the terms would
    // change the pixels.
    const uint32_t b = (Ch(s, 0) * a >> 8) + (Ch(d, 0) * inv >> 8);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The source weighted by its alpha added to the target.
inline uint32_t BlendAdd(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    uint32_t v = s & 0xFFFFFF;
    // Full alpha skips the scaling, since 255 / 256 of the colour would come out a step too dark.
    // The top byte of v stays 0 here.
    if (a != 255) v = (Ch(s, 16) * a >> 8) << 16 | (Ch(s, 8) * a >> 8) << 8 | (Ch(s, 0) * a >> 8);
    return AddSat(d, v) | 0xFF000000u;
}

// Gives the factor as a pixel, so that Modulate can apply it channel by channel. Multiplying by
// 0x01010101 copies one alpha byte into all four channels, and ~ yields 255 minus each channel.
// Unknown factors count as zero.
inline uint32_t BlendFactor(uint32_t factor, uint32_t s, uint32_t d) {
    switch (factor) {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 0xFFFFFFFF;
        case D3DBLEND_SRCCOLOR: return s;
        case D3DBLEND_INVSRCCOLOR: return ~s;
        case D3DBLEND_SRCALPHA: return (s >> 24) * 0x01010101u;
        case D3DBLEND_INVSRCALPHA: return (255 - (s >> 24)) * 0x01010101u;
        case D3DBLEND_DESTALPHA: return (d >> 24) * 0x01010101u;
        case D3DBLEND_INVDESTALPHA: return (255 - (d >> 24)) * 0x01010101u;
        case D3DBLEND_DESTCOLOR: return d;
        case D3DBLEND_INVDESTCOLOR: return ~d;
        default: return 0;
    }
}

inline uint32_t BlendPixel(const RasterState& st, uint32_t s, uint32_t d) {
    switch (st.blend) {
        case kBlendOff: return s;
        case kBlendAlpha: return BlendAlpha(s, d);
        case kBlendAdd: return BlendAdd(s, d);
        default:
            // The general form: source times its factor plus target times its factor, saturating.
            // Both factors are taken from the unblended s and d.
            return AddSat(Modulate(s, BlendFactor(st.srcBlend, s, d)), Modulate(d, BlendFactor(st.destBlend, s, d)));
    }
}

// Target pixels of any layout as ARGB (alpha 255) and back.
inline uint32_t ReadTarget(const TargetView& t, const uint8_t* p) {
    uint32_t v = 0;
    // Only t.bytes bytes are filled, so v must start at zero for pixels narrower than 32 bits.
    std::memcpy(&v, p, static_cast<size_t>(t.bytes));
    if (t.xrgb32) return v | 0xFF000000u;
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const int32_t bits = t.bits[c];
        if (bits == 0) continue;
        uint32_t x = (v & t.mask[c]) >> t.shift[c];
        // Widens a channel to eight bits by repeating its top bits: five bits 31 give 248 | 7 =
        // 255. A channel of ten bits loses its lowest two.
        x = bits >= 8 ? x >> (bits - 8) : (x << (8 - bits)) | (x >> std::max(0, 2 * bits - 8));
        out |= (x & 0xFF) << (16 - 8 * c);
    }
    return out;
}

// The reverse of ReadTarget. Narrower channels are cut, not rounded, so 255 in five bits is 31,
// and alpha is not stored except as 255 in the 32-bit layout.
inline void WriteTarget(const TargetView& t, uint8_t* p, uint32_t argb) {
    if (t.xrgb32) {
        argb |= 0xFF000000u;
        std::memcpy(p, &argb, 4);
        return;
    }
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        const int32_t bits = t.bits[c];
        if (bits == 0) continue;
        const uint32_t x = Ch(argb, 16 - 8 * c);
        v |= ((bits >= 8 ? x << (bits - 8) : x >> (8 - bits)) << t.shift[c]) & t.mask[c];
    }
    std::memcpy(p, &v, static_cast<size_t>(t.bytes));
}

}  // namespace platform::d3d
