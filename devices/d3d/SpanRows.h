#pragma once
// Row kernels of the frame format for source pixels already sampled (or read straight from a
// texture row): the diffuse modulation and the blend of Put<kBlendAlpha> / Put<kBlendOff>, in
// SSE2 and, where the processor has it, AVX2. They give the bits of PixelMath.h's per-pixel
// forms.
#include <cstdint>

namespace platform::d3d {

struct SpanRowKernels {
    // src over dst: alpha 255 copied, alpha 0 leaving dst, others BlendAlpha.
    void (*over)(uint32_t* dst, const uint32_t* src, int32_t n);
    // The same for src modulated by `tint` (Modulate).
    void (*tintedOver)(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint);
    // Blending off: src, modulated by `tint` unless it is white, with alpha 255.
    void (*copy)(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint);
    // Bilinear samples of a span that moves one texel per pixel along a texture row:
    // out[k] = Bilerp(top[k], top[k + 1], bottom[k], bottom[k + 1], fx, fy), reading top and
    // bottom up to index n.
    void (*lerpRows)(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int32_t n, uint32_t fx,
                     uint32_t fy);
    // Bilinear samples of a span that stays on one pair of texture rows but steps by ds:
    // pixel k at sr = s + 0x80 + k·ds, left texel sr >> 16, fx = (sr >> 8) & 255, each left
    // texel (and the one right of it) inside the rows; every sr in 0 .. 2^31.
    void (*sampleRows)(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int64_t s, int64_t ds, int32_t n,
                       uint32_t fy);
    // The horizontal half of sampleRows on one row (what sampleRows gives for top = bottom):
    // per channel (row[x]·(256 − fx) + row[x + 1]·fx) >> 8, under the same conditions.
    void (*sampleRow)(uint32_t* out, const uint32_t* row, int64_t s, int64_t ds, int32_t n);
    // Bilinear samples of a span that steps across texture rows as well: pixel k at
    // sr = s + 0x80 + k·ds, tr = t + 0x80 + k·dt, out[k] = Bilerp of the texels at columns
    // sr >> 16 and the one right of it on rows tr >> 16 and the one below it, fx = (sr >> 8) & 255,
    // fy = (tr >> 8) & 255. Every texel read lies inside the texture (32-bit texels, rows `pitch`
    // bytes apart, pitch · rows below 2^31), every sr and tr in 0 .. 2^31.
    void (*sampleSlanted)(uint32_t* out, const uint8_t* texels, int32_t pitch, int64_t s, int64_t ds, int64_t t,
                          int64_t dt, int32_t n);
    // src, modulated by `tint` unless it is white, added to dst (BlendAdd).
    void (*add)(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t tint);
    // `rows` rows of n pixels, dst and src moving down by their pitches (in bytes), each drawn
    // as the row kernel of `mode` draws it (tint for kRowCopy and kRowTintedOver).
    void (*rect)(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n, int32_t rows,
                 uint32_t tint, int32_t mode);
};

enum SpanRowMode { kRowCopy, kRowOver, kRowTintedOver };

const SpanRowKernels& ActiveSpanRows();
// Chooses the 256-bit kernels (when the processor has AVX2; with AVX-512 too, rectangles of
// narrow rows in 512-bit vectors) or the 128-bit ones; false, and no change, when the wide
// ones are asked for and missing. Benchmarks compare both.
bool UseWideSpanRows(bool wide);
bool WideSpanRows();
// Among the wide kernels, whether the AVX-512 rectangles are used (where the processor has
// AVX-512); false, and no change, when asked for and missing. Tests compare both.
bool UseSpanRowsAvx512(bool on);
bool SpanRowsAvx512();

// The kernel tables of each width (null where not built or not supported).
extern const SpanRowKernels* const kSpanRowsSse2;
extern const SpanRowKernels* const kSpanRowsAvx2;
extern const SpanRowKernels* const kSpanRowsAvx512;

}  // namespace platform::d3d
