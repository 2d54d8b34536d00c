#pragma once
// Row kernels of the surface drawing on 32-bit surfaces (8-bit channels in the low three bytes,
// either channel order), in SSE2 and AVX2. They give the same bits as the per-pixel formulas
// of the surface kernels for every word the premultiplied cache can hold (no colour channel
// above its alpha), which keeps every 16-bit lane sum below 65536.
//
// The instruction set follows the memory image's choice (blend::UseIsa): with the scalar one
// chosen there is no table and the callers run their per-pixel formulas.
#include <cstddef>
#include <cstdint>

namespace surface_rows {

// A tint of the blits, by byte position of the pixel (0 = lowest byte): t[k] = a × c / 255 for
// the colour channel stored in byte k.
struct Tint {
    uint16_t t[3] = {255, 255, 255};
    uint16_t a = 255;
};

// The bilinear rotated drawing of one row: `count` pixels starting at `dst`, the first sampled at
// 16.16 source position (u, v) of the raw ARGB rows at `rows` (pitch in pixels), each next one at
// (u + du, v + dv). The caller has cut the row so that every 2 x 2 neighbourhood lies inside.
struct RotatedRow {
    uint32_t* dst;
    const uint32_t* rows;
    size_t pitch;
    int64_t u, v, du, dv;
    size_t count;
};

// Normal-mode colour of the rotated drawing: white, or the colour's channels (source order)
// and alpha; redLow when the surface keeps red in the lowest byte.
struct RotatedColor {
    bool white = true;
    bool redLow = false;
    uint16_t red = 255, green = 255, blue = 255, alpha = 255;
};

// `height` rows of `width` pixels: destination rows `dstPitch` bytes apart, source rows
// `srcPitch` pixels apart, and the source's run lengths (same layout as the source) or null.
struct Rows {
    uint32_t* dst;
    ptrdiff_t dstPitch;
    const uint32_t* src;
    size_t srcPitch;
    const uint8_t* runs;
    size_t width, height;

    static Rows One(uint32_t* dst, const uint32_t* src, const uint8_t* runs, size_t n) {
        return {dst, 0, src, 0, runs, n, 1};
    }
    uint32_t* Dst(size_t y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * dstPitch);
    }
};

struct Kernels {
    // Alpha-run blits of premultiplied display words; the run lengths let the kernel skip
    // transparent stretches and copy opaque ones. Pixels of alpha 0 are always left.
    // White: d' = s + d·(256 − αs) >> 8 per channel.
    void (*over)(const Rows& rows);
    // Tinted: w = 256 − αs·a / 255, or 0 for an opaque pixel at a = 255;
    // d' = (d·w + s·t) >> 8 per channel, top byte 0.
    void (*tinted)(const Rows& rows, const Tint& tint);
    // Nearest-sampled stretch rows (no run lengths), tinted: pixels with e = αs·a / 255 of 0 are
    // left, the others d' = (d·(256 − e) + s·t) >> 8 per channel, top byte 0. The white stretch
    // is `over` without run lengths.
    void (*tintedSampled)(const Rows& rows, const Tint& tint);
    // Additive blits, white, of words whose colour is not 0 (the others left; the run lengths are
    // the additive ones): a saturating add per channel, top byte 0.
    void (*add)(const Rows& rows);
    // The rotated drawing, normal mode.
    void (*rotated)(const RotatedRow& row, const RotatedColor& color);
};

// The kernels of the instruction set in use, or null for the scalar one.
const Kernels* Active();

}  // namespace surface_rows
