/*
 * Works out expected pixels from strips or single triangles. RasterizeTriangleStrip clips each
 * strip triangle, converts the remaining polygon to 16.16 fixed point, splits it into a fan and
 * passes the pieces to DrawSlot. DrawSlot decodes the slot number into a pixel format and feature
 * switches, and Walk then finds the covered pixels and their attributes. A pixel routine samples,
 * scales and finishes in OpaqueStore or BlendStore. Nothing is kept between calls except the
 * destination pixels, which blending reads back, so the order of triangles matters.
 */
#include "tests/raster/ReferenceRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace reference {
namespace {

// Keeps the low 32 bits, so a sum past INT32_MAX wraps to negative. Going through unsigned types
// makes the wrap defined.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Multiplies as unsigned so that an overflow wraps modulo 2^64; the signed product would be
// undefined behaviour.
int64_t Mul(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
int32_t Plus(int64_t a, int64_t b) { return Low32(static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b))); }
// Rounds a 16.16 value up to a whole index: 0x10000 gives 1, 0x10001 gives 2, -0x8000 gives 0.
// Widening first keeps the addition from overflowing near INT32_MAX.
int32_t CeilIndex(int32_t a) { return static_cast<int32_t>((static_cast<int64_t>(a) + 0xffff) >> 16); }

// Slots come in blocks of 32 per format, so slot 70 lies in block 2 and is 0x565.
// RasterizeTriangleStrip builds its slot numbers with the same blocks.
uint32_t FormatOfSlot(uint32_t slot) {
    switch (slot >> 5) {
        case 0: return 0x8888;
        case 1: return 0x888;
        case 2: return 0x565;
        default: return 0x555;
    }
}

uint32_t Red(uint32_t c) { return (c >> 16) & 0xff; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xff; }
uint32_t Blue(uint32_t c) { return c & 0xff; }
uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Low bits are dropped, not rounded: red 200 becomes 200 >> 3 = 25. Channels must be at most 255,
// or they would run into the neighbouring field. The two 32-bit formats both get 0xff in the top
// byte.
uint32_t OpaqueStore(uint32_t format, uint32_t r, uint32_t g, uint32_t b) {
    if (format == 0x565) return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    if (format == 0x555) return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    return 0xff000000u | r << 16 | g << 8 | b;
}

// memcpy reads the pixel without demanding alignment or breaking the aliasing rules for a byte
// buffer.
uint32_t ReadPixel(uint32_t format, const uint8_t* p) {
    if (format == 0x565 || format == 0x555) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void WritePixel(uint32_t format, uint8_t* p, uint32_t value) {
    if (format == 0x565 || format == 0x555) {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

// DrawSlot fills this by position from slot bits 16, 8, 4, 2 and 1, so the order of the fields
// must not change.
struct Features {
    bool textured, blend, vertexColors, tint, bilinear;
};

// The attribute values at one pixel: alpha, red, green, blue, u, v.
struct Attributes {
    // Unsigned on purpose: a slightly negative u or v turns into a huge number, which the
    // samplers' index test then sees.
    uint32_t value[6];
};

// The untextured vertex-colour pixel.
void VertexColorPixel(uint32_t format, uint8_t* p, const Attributes& at) {
    const uint32_t al = at.value[0], R = at.value[1], G = at.value[2], B = at.value[3];
    const uint32_t r8 = (R >> 16) & 0xff, g8 = (G >> 16) & 0xff, b8 = (B >> 16) & 0xff;
    // The comparison uses the full fixed-point value, so exactly 240.0 still blends while 240 plus
    // a fraction is opaque. Textured pixels test an integer weight against 240 instead.
    if (al > 0xf00000u) {
        WritePixel(format, p, OpaqueStore(format, r8, g8, b8));
        return;
    }
    if (al <= 0x80000u) return;
    const uint32_t a = al >> 16;
    uint32_t sR, sG, sB;
    // The channels keep different amounts of fraction here: red uses its 16 fraction bits, green
    // the upper 8 and blue none. Making them uniform could change a result by one.
    if (format == 0x8888) {
        sR = ((R * a) >> 24) & 0xff;
        sG = (((G >> 8) * a) >> 16) & 0xff;
        sB = (((B >> 16) * a) >> 8) & 0xff;
    } else {
        // Red and blue share one multiplication. With blue at most 255 and a at most 240, the blue
        // product stays below 65536 and does not reach red.
        const uint32_t product = (r8 << 16 | (B >> 16)) * a;
        sR = (product >> 24) & 0xff;
        sB = (product >> 8) & 0xff;
        sG = (g8 * a) >> 8;
    }
    WritePixel(format, p, BlendStore(format, ReadPixel(format, p), sR, sG, sB, a));
}

// Prepares two colours: o for an opaque store and s, already multiplied by the weight, for
// blending. The weight a decides at the end which is used. Tint is read even when the tint feature
// is off.
void TexturedPixel(uint32_t format, const Features& f, uint8_t* p, const Attributes& at, const SpanTextureInfo& tex,
                   const SpanTint& tint) {
    const uint32_t u = at.value[4], v = at.value[5];
    uint32_t A, c[3];
    if (f.bilinear) {
        uint32_t s[4];
        // The sampled channels come back already multiplied by coverage, so the bilinear branches
        // below must not multiply by A again.
        SampleBilinear(u, v, tex, s);
        A = s[0];
        c[0] = s[1];
        c[1] = s[2];
        c[2] = s[3];
    } else {
        const uint32_t t = SampleNearest(u, v, tex);
        A = t >> 24;
        c[0] = Red(t);
        c[1] = Green(t);
        c[2] = Blue(t);
    }
    // Tests the sample's own alpha, before vertex or tint alpha is applied. A texel of alpha 255
    // under tint alpha 0 therefore passes and still darkens the pixel: white in 0x888 becomes 255
    // * 255 >> 8 = 254.
    if (f.blend && A <= 8) return;

    uint32_t o[3], s[3], a;
    const uint32_t tintChannel[3] = {static_cast<uint32_t>(tint.red), static_cast<uint32_t>(tint.green),
                                     static_cast<uint32_t>(tint.blue)};
    const uint32_t M = static_cast<uint32_t>(tint.alpha);
    if (f.vertexColors) {
        // Vertex-coloured members (tint already folded into the vertices).
        const uint32_t ai = at.value[0] >> 16;
        // Without blending the texel's alpha is ignored and 255 takes its place. Vertex alpha 241
        // gives 241 * 255 >> 8 = 240, which is opaque; 240 gives 239, which blends.
        a = f.blend ? (ai * A) >> 8 : (ai * 255) >> 8;
        for (int k = 0; k < 3; ++k) {
            const uint32_t m = ((c[k] * (at.value[1 + k] >> 16)) >> 8) & 0xff;
            if (f.bilinear) {
                // Both colours are scaled by vertex alpha, so even an opaque bilinear pixel is
                // darkened by it. The nearest branch stores m unscaled when opaque.
                o[k] = s[k] = ((m * ai) >> 8) & 0xff;
            } else {
                o[k] = m;
                s[k] = (m * a) >> 8;
            }
        }
    } else if (f.tint) {
        // Same rounding as for vertex alpha: a tint alpha of 241 is the smallest that stores
        // opaquely when the texel's alpha is ignored.
        a = f.blend ? (A * M) >> 8 : (M * 255) >> 8;
        for (int k = 0; k < 3; ++k) {
            const uint32_t t = (c[k] * tintChannel[k]) >> 8;
            if (f.bilinear) {
                o[k] = s[k] = (t * M) >> 8;
            } else {
                o[k] = t;
                s[k] = (t * a) >> 8;
            }
        }
    } else if (f.blend) {
        a = A;
        for (int k = 0; k < 3; ++k) {
            o[k] = c[k];
            s[k] = f.bilinear ? c[k] : (c[k] * A) >> 8;
        }
    } else {
        // Alpha plays no part here, so a sample outside the texture, which is 0, is written as
        // black.
        WritePixel(format, p, OpaqueStore(format, c[0], c[1], c[2]));
        return;
    }
    if (a >= 240) {
        WritePixel(format, p, OpaqueStore(format, o[0], o[1], o[2]));
    } else {
        WritePixel(format, p, BlendStore(format, ReadPixel(format, p), s[0], s[1], s[2], a));
    }
}

// The order must match Attributes::value, since Walk uses one index for both.
int32_t AttributeOf(const FixedVertex& v, int i) {
    const int32_t values[6] = {v.alpha, v.red, v.green, v.blue, v.u, v.v};
    return values[i];
}

// Finds a 16.16 slope from dx and 2^48 / dy. For dx = 2.0 and dy = 4.0 the reciprocal is 2^30, and
// 2^17 * 2^30 >> 32 = 0x8000, or 0.5. Returns false if the slope does not fit in 32 bits, and Walk
// then draws nothing.
bool EdgeStep(int32_t dx, int64_t reciprocal, int32_t& step) {
    const __int128 q = (static_cast<__int128>(dx) * reciprocal) >> 32;
    if (q < INT32_MIN || q > INT32_MAX) return false;
    step = static_cast<int32_t>(q);
    return true;
}

// Sorts the vertices by y into A, B and C, so that AC is the long edge and AB and BC the short
// ones. Attributes are planes anchored on the long edge. Rows and columns start and end at
// rounded-up indices with the end excluded, so triangles that share an edge do not both take a
// pixel lying exactly on it.
template <typename Pixel>
void Walk(const FixedVertex* vertices, uint8_t* dest, uint32_t pitch, int bytesPerPixel, Pixel pixel) {
    const FixedVertex* A = &vertices[0];
    const FixedVertex* B = &vertices[1];
    if (vertices[1].y < vertices[0].y) std::swap(A, B);
    const FixedVertex* C = &vertices[2];
    if (C->y < B->y) std::swap(B, C);
    if (B->y < A->y) std::swap(A, B);

    const int32_t rowA = CeilIndex(A->y), rowB = CeilIndex(B->y), rowC = CeilIndex(C->y);
    // Besides skipping triangles that cross no row, this guarantees that C lies below A, so the
    // division for invAC cannot be by zero.
    if (rowA == rowC) return;
    const int64_t minX = std::min({int64_t{A->x}, int64_t{B->x}, int64_t{C->x}});
    const int64_t maxX = std::max({int64_t{A->x}, int64_t{B->x}, int64_t{C->x}});
    // Larger extents would overflow the 32-bit differences taken below.
    if (maxX - minX > INT32_MAX || int64_t{C->y} - A->y > INT32_MAX) return;

    const int64_t one = int64_t{1} << 48;
    const int64_t invAC = one / (C->y - A->y);
    int32_t dxdyAC, dxdyAB = 0, dxdyBC = 0;
    if (!EdgeStep(C->x - A->x, invAC, dxdyAC)) return;
    // A short edge that crosses no row is skipped. This covers a flat top, where B->y - A->y is 0
    // and could not be divided by.
    if (rowB != rowA && !EdgeStep(B->x - A->x, one / (B->y - A->y), dxdyAB)) return;
    if (rowC != rowB && !EdgeStep(C->x - B->x, one / (C->y - B->y), dxdyBC)) return;

    // The long edge's x at B's height. Its distance from B is the width used for the horizontal
    // gradients, and its sign tells which side the long edge is on; zero width means no area.
    const int32_t xACB = Plus(A->x, Mul(dxdyAC, B->y - A->y) >> 16);
    if (B->x == xACB) return;
    const int64_t invW = one / Low32(int64_t{B->x} - xACB);
    const bool longIsLeft = xACB < B->x;

    int32_t dAdy[6], dAdx[6], aL0[6];
    // Distance from the vertex down to the first row: for A->y = 1.5, rowA is 2 and preA is
    // 0x8000. Start values are moved by this amount so that they hold on the row itself.
    const int32_t preA = Low32(int64_t{rowA} * 65536 - A->y);
    const int32_t preB = Low32(int64_t{rowB} * 65536 - B->y);
    for (int i = 0; i < 6; ++i) {
        dAdy[i] = Low32(Mul(Low32(int64_t{AttributeOf(*C, i)} - AttributeOf(*A, i)), invAC) >> 32);
        const int64_t atB = AttributeOf(*A, i) + (Mul(dAdy[i], B->y - A->y) >> 16);
        // The attribute at B minus its value on the long edge at the same height, divided by the
        // width. With B on the left both terms of the width change sign, so the gradient still
        // means one step to the right.
        dAdx[i] = Low32(Mul(AttributeOf(*B, i) - atB, invW) >> 32);
        aL0[i] = Plus(AttributeOf(*A, i), Mul(dAdy[i], preA) >> 16);
    }
    const int32_t xL0 = Plus(A->x, Mul(dxdyAC, preA) >> 16);
    const int32_t xS0AB = Plus(A->x, Mul(dxdyAB, preA) >> 16);
    const int32_t xS0BC = Plus(B->x, Mul(dxdyBC, preB) >> 16);
    // Rounded slopes can carry an edge slightly past the vertices, so columns are limited to the
    // triangle's own range of x.
    const int32_t firstColumn = CeilIndex(static_cast<int32_t>(minX));
    const int32_t endColumn = CeilIndex(static_cast<int32_t>(maxX));
    // The pitch is cut down to whole pixels: 18 bytes at 4 bytes per pixel step by 16.
    const int64_t stride = bytesPerPixel == 4 ? int64_t{pitch >> 2} * 4 : int64_t{pitch >> 1} * 2;

    for (int32_t r = rowA; r < rowC; ++r) {
        const int64_t k = r - rowA;
        // Calculated afresh from k. As the arithmetic wraps modulo 2^32, the result equals adding
        // the step k times in 32 bits.
        const int32_t xL = Plus(xL0, Mul(k, dxdyAC));
        const int32_t xS = r < rowB ? Plus(xS0AB, Mul(k, dxdyAB)) : Plus(xS0BC, Mul(r - rowB, dxdyBC));
        const int32_t left = longIsLeft ? xL : xS;
        const int32_t right = longIsLeft ? xS : xL;
        const int32_t first = std::max(CeilIndex(left), firstColumn);
        const int32_t end = std::min(CeilIndex(right), endColumn);
        for (int32_t column = first; column < end; ++column) {
            Attributes at;
            // Measured from the long edge even when that is the right-hand one, in which case it
            // is negative.
            const int32_t fromLongEdge = Low32(int64_t{first} * 65536 - xL);
            for (int i = 0; i < 6; ++i) {
                const int32_t atRowStart = Plus(aL0[i], Mul(k, dAdy[i]));
                const int32_t atFirst = Plus(atRowStart, Mul(dAdx[i], fromLongEdge) >> 16);
                at.value[i] = static_cast<uint32_t>(Plus(atFirst, Mul(column - first, dAdx[i])));
            }
            pixel(dest + r * stride + int64_t{column} * bytesPerPixel, at);
        }
    }
}

}  // namespace

// Tests the linear index but not the column, so u at the width reads the next row's first texel.
// An index at or past texelCount gives 0.
uint32_t SampleNearest(uint32_t u, uint32_t v, const SpanTextureInfo& texture) {
    const uint32_t column = u >> 16;
    const uint32_t row = v >> 16;
    const uint32_t index = row * static_cast<uint32_t>(texture.width) + column;
    return index < static_cast<uint32_t>(texture.texelCount) ? texture.texels[index] : 0;
}

void SampleBilinear(uint32_t u, uint32_t v, const SpanTextureInfo& texture, uint32_t out[4]) {
    // Texel centres lie at .5, so half a texel is taken off first: 0x18000 becomes 0x10000, texel
    // 1 with fraction 0.
    const int32_t us = static_cast<int32_t>(u - 0x8000), vs = static_cast<int32_t>(v - 0x8000);
    const int32_t floorU = static_cast<int32_t>(static_cast<uint32_t>(us) & 0xffff0000u);
    const int32_t floorV = static_cast<int32_t>(static_cast<uint32_t>(vs) & 0xffff0000u);
    const int32_t iu = floorU >> 16, iv = floorV >> 16;
    // Clearing the low bit and adding 1 keeps the fraction within 1..0xffff, so neither it nor its
    // complement reaches 0x10000 and the products below fit in 32 bits.
    const uint32_t fx = ((static_cast<uint32_t>(us - floorU)) & 0xfffe) + 1;
    const uint32_t fy = ((static_cast<uint32_t>(vs - floorV)) & 0xfffe) + 1;
    const uint32_t index = static_cast<uint32_t>(iv) * static_cast<uint32_t>(texture.width) + static_cast<uint32_t>(iu);
    // Unsigned wrap makes indices before the first texel huge. The four are tested one by one, so
    // those outside add nothing while the rest still count.
    const uint32_t indices[4] = {index, index + 1, index + static_cast<uint32_t>(texture.width),
                                 index + static_cast<uint32_t>(texture.width) + 1};
    const uint32_t position[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                                  ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
    uint32_t coverage = 0, red = 0, green = 0, blue = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t t = indices[i] < static_cast<uint32_t>(texture.texelCount) ? texture.texels[indices[i]] : 0;
        // Weighting by texel alpha leaves transparent texels out of both colour and coverage. At
        // the centre of a white texel the weight is 0xfffe * 255 >> 16 = 254 and red is 255 * 254
        // >> 8 = 253.
        const uint32_t w = (position[i] * (t >> 24)) >> 16;
        coverage += w;
        red += Red(t) * w;
        green += Green(t) * w;
        blue += Blue(t) * w;
    }
    out[0] = coverage;
    out[1] = red >> 8;
    out[2] = green >> 8;
    out[3] = blue >> 8;
}

// Puts a source already multiplied by its alpha over the destination pixel d. The formats round
// differently, and the results are capped so that no channel spills into the next.
uint32_t BlendStore(uint32_t format, uint32_t d, uint32_t sR, uint32_t sG, uint32_t sB, uint32_t a) {
    const uint32_t s[3] = {sR, sG, sB};
    if (format == 0x8888) {
        const uint32_t da = d >> 24;
        // The resulting alpha in 256ths. Source 128 over alpha 0 gives 256 - 128 = 128, stored as
        // 127; over alpha 255 it gives 256, stored as 255.
        const uint32_t f = 256 - (((256 - da) * (256 - a)) >> 8);
        // Reached when both alphas are 0; going on would divide by zero.
        if (f == 0) return d;
        const uint32_t dc[3] = {Red(d), Green(d), Blue(d)};
        uint32_t out[3];
        for (int k = 0; k < 3; ++k) out[k] = Min(255, (s[k] * 256 + ((dc[k] * da) >> 8) * (256 - a)) / f);
        return (f - 1) << 24 | out[0] << 16 | out[1] << 8 | out[2];
    }
    if (format == 0x565 || format == 0x555) {
        // The destination weight has just 32 steps: for a = 128 it is 127 >> 3 = 15, so a full red
        // field keeps 31 * 15 >> 5 = 14.
        const uint32_t k = (255 - a) >> 3;
        const uint32_t greenBits = format == 0x565 ? 6 : 5;
        const uint32_t redShift = format == 0x565 ? 11 : 10;
        const uint32_t field[3] = {(d >> redShift) & 0x1f, (d >> 5) & ((1u << greenBits) - 1), d & 0x1f};
        const uint32_t bits[3] = {5, greenBits, 5};
        uint32_t out[3];
        for (int c = 0; c < 3; ++c) out[c] = Min((1u << bits[c]) - 1, ((field[c] * k) >> 5) + (s[c] >> (8 - bits[c])));
        return out[0] << redShift | out[1] << 5 | out[2];
    }
    const uint32_t dc[3] = {Red(d), Green(d), Blue(d)};
    uint32_t out[3];
    for (int k = 0; k < 3; ++k) out[k] = Min(255, s[k] + ((dc[k] * (255 - a)) >> 8));
    return 0xff000000u | out[0] << 16 | out[1] << 8 | out[2];
}

void DrawSlot(uint32_t slot, const FixedVertex* vertices, void* destBits, uint32_t destPitch,
              const SpanTextureInfo* texture, const SpanTint* tint) {
    const uint32_t format = FormatOfSlot(slot);
    const uint32_t row = slot & 31;
    Features f{(row & 16) != 0, (row & 8) != 0, (row & 4) != 0, (row & 2) != 0, (row & 1) != 0};
    if (!f.textured && !f.vertexColors) return;
    // Works on copies, because folding in the tint must not alter the caller's vertices.
    FixedVertex v[3] = {vertices[0], vertices[1], vertices[2]};
    if (f.vertexColors && f.tint) {
        for (FixedVertex& x : v) {
            // Unsigned because 0xff0000 * 255 exceeds INT32_MAX. The result, 0xfe0100, has 254 as
            // its integer part, so a factor of 255 still costs a step.
            x.alpha = static_cast<int32_t>((static_cast<uint32_t>(x.alpha) * static_cast<uint32_t>(tint->alpha)) >> 8);
            x.red = static_cast<int32_t>((static_cast<uint32_t>(x.red) * static_cast<uint32_t>(tint->red)) >> 8);
            x.green = static_cast<int32_t>((static_cast<uint32_t>(x.green) * static_cast<uint32_t>(tint->green)) >> 8);
            x.blue = static_cast<int32_t>((static_cast<uint32_t>(x.blue) * static_cast<uint32_t>(tint->blue)) >> 8);
        }
    }
    const int bytesPerPixel = format == 0x565 || format == 0x555 ? 2 : 4;
    uint8_t* dest = static_cast<uint8_t*>(destBits);
    if (!f.textured) {
        Walk(v, dest, destPitch, bytesPerPixel, [&](uint8_t* p, const Attributes& at) { VertexColorPixel(format, p, at); });
    } else {
        // Both pointers are dereferenced here, so a textured slot needs a texture and a tint, even
        // if the tint feature is off.
        Walk(v, dest, destPitch, bytesPerPixel,
             [&](uint8_t* p, const Attributes& at) { TexturedPixel(format, f, p, at, *texture, *tint); });
    }
}

namespace {

struct Bounds {
    float left, right, top, bottom;
};

// Moves from o towards i by t. If t is NaN or outside 0..1 the colour stays that of o, which keeps
// the conversion to int in range; position and texture coordinates still use t as given.
TriVertex Lerp(const TriVertex& o, const TriVertex& i, float t) {
    TriVertex n;
    n.x = o.x + (i.x - o.x) * t;
    n.y = o.y + (i.y - o.y) * t;
    n.u = o.u + (i.u - o.u) * t;
    n.v = o.v + (i.v - o.v) * t;
    n.color = 0;
    if (!(t >= 0.0f && t <= 1.0f)) t = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float from = static_cast<float>((o.color >> shift) & 0xff);
        const float to = static_cast<float>((i.color >> shift) & 0xff);
        n.color |= static_cast<uint32_t>(static_cast<int>(from + (to - from) * t)) << shift;
    }
    return n;
}

// One side: `coordinate` picks x or y, `outside` tells which vertices lie beyond.
std::vector<TriVertex> ClipSide(const std::vector<TriVertex>& in, bool useX, float bound, bool beyondIsLess) {
    std::vector<TriVertex> out;
    auto coord = [&](const TriVertex& v) { return useX ? v.x : v.y; };
    auto outside = [&](const TriVertex& v) { return beyondIsLess ? coord(v) < bound : coord(v) > bound; };
    // Callers pass the outside vertex first, so an edge shared by two triangles is cut with the
    // same rounding in whichever direction it is met.
    auto cut = [&](const TriVertex& o, const TriVertex& i) { return Lerp(o, i, (bound - coord(o)) / (coord(i) - coord(o))); };
    for (size_t k = 0; k < in.size(); ++k) {
        const TriVertex& s = in[k];
        const TriVertex& next = in[(k + 1) % in.size()];
        if (!outside(s)) {
            out.push_back(s);
            if (outside(next)) out.push_back(cut(next, s));
        } else if (!outside(next)) {
            out.push_back(cut(s, next));
        }
    }
    return out.size() < 3 ? std::vector<TriVertex>{} : out;
}

// Truncates towards zero and rejects values that int32_t cannot hold, NaN included: 1.5 gives
// 0x18000, while 40000.0 fails.
bool Fixed(float value, int32_t& out) {
    const double scaled = static_cast<double>(value * 65536.0f);
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled >= 2147483648.0) return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

}  // namespace

void RasterizeTriangleStrip(const IntRect& clip, const RgbaColor& color, const TriVertex* vertices,
                            int32_t vertexCount, RasterTexture* texture, void* destBits, int32_t destPitch,
                            uint32_t destFormat, bool bilinear, bool vertexColors) {
    // The bounds are inclusive, hence the - 1: x = 0 with width 10 ends at 9. The sum is 64-bit so
    // that it cannot overflow.
    const Bounds b{static_cast<float>(clip.x), static_cast<float>(int64_t{clip.x} + clip.width - 1),
                   static_cast<float>(clip.y), static_cast<float>(int64_t{clip.y} + clip.height - 1)};
    const SpanTint tint{color.alpha, color.red, color.green, color.blue};
    // A tint of 255 is treated as no tint because applying it would not be neutral: 255 * 255 >> 8
    // is 254.
    const bool tinted = !(color.red == 255 && color.green == 255 && color.blue == 255 && color.alpha == 255);
    bool blend = false;
    if (texture) {
        // Comes before the vertex count test, so the texture is analysed even for a strip that
        // draws nothing.
        texture->AnalyzeAlpha();
        // Bilinear sampling forces blending, since samples at the texture's border have partial
        // coverage even when the texels are opaque.
        blend = texture->GetHasTransparency() || texture->GetHasPartialAlpha() || bilinear;
    }
    if (vertexCount < 3) return;
    uint32_t block = 0;
    if (destFormat == 0x888) block = 32;
    if (destFormat == 0x565) block = 64;
    if (destFormat == 0x555) block = 96;
    const uint32_t slot = block | (texture ? 16u : 0u) | (blend ? 8u : 0u) | (vertexColors ? 4u : 0u) |
                          (tinted ? 2u : 0u) | (bilinear ? 1u : 0u);

    for (int32_t k = 0; k + 2 < vertexCount; ++k) {
        // Odd triangles swap their last two vertices to keep the strip's winding: k = 1 uses
        // vertices 1, 3, 2.
        std::vector<TriVertex> poly = {vertices[k], vertices[k + 1 + (k & 1)], vertices[k + 2 - (k & 1)]};
        poly = ClipSide(poly, true, b.left, true);
        poly = ClipSide(poly, true, b.right, false);
        poly = ClipSide(poly, false, b.top, true);
        poly = ClipSide(poly, false, b.bottom, false);
        if (poly.empty()) continue;
        std::vector<FixedVertex> fixed(poly.size());
        bool ok = true;
        for (size_t i = 0; i < poly.size() && ok; ++i) {
            const TriVertex& p = poly[i];
            FixedVertex& f = fixed[i];
            // Rounding in the cuts may land slightly outside, so half a pixel is tolerated. NaN
            // fails these comparisons, and a failed vertex drops the whole strip triangle.
            ok = p.x >= b.left - 0.5f && p.x <= b.right + 0.5f && p.y >= b.top - 0.5f && p.y <= b.bottom + 0.5f &&
                 Fixed(p.x, f.x) && Fixed(p.y, f.y);
            if (ok && texture) {
                ok = Fixed(p.u * static_cast<float>(texture->GetTextureWidth()), f.u) &&
                     Fixed(p.v * static_cast<float>(texture->GetTextureHeight()), f.v);
            }
            if (vertexColors) {
                f.alpha = static_cast<int32_t>((p.color >> 24) << 16);
                f.red = static_cast<int32_t>(((p.color >> 16) & 0xff) << 16);
                f.green = static_cast<int32_t>(((p.color >> 8) & 0xff) << 16);
                f.blue = static_cast<int32_t>((p.color & 0xff) << 16);
            }
        }
        if (!ok) continue;
        // Stays unfilled without a texture; DrawSlot does not read it then, as the slot lacks the
        // textured bit.
        SpanTextureInfo info;
        if (texture) {
            info.texels = texture->GetBits();
            if (!info.texels) continue;
            info.width = texture->GetTextureWidth();
            info.texelCount = texture->GetTextureWidth() * texture->GetTextureHeight();
        }
        // A clipped triangle is convex, so a fan from its first point covers it: five points give
        // three triangles.
        for (size_t j = 2; j < fixed.size(); ++j) {
            const FixedVertex tri[3] = {fixed[0], fixed[j - 1], fixed[j]};
            DrawSlot(slot, tri, destBits, static_cast<uint32_t>(destPitch), &info, &tint);
        }
    }
}

}  // namespace reference
