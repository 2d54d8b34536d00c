#pragma once

#include <cstddef>
#include <cstdint>

// Row kernels of the memory image's 32-bit drawing. Pixels are 0xAARRGGBB with straight alpha;
// every formula is exact integer arithmetic and the vector paths give the same bits as the
// scalar ones.
namespace blend {

struct Tint {
    uint32_t red = 255, green = 255, blue = 255, alpha = 255;
    bool IsGrey() const { return red == green && green == blue; }
};

// `height` rows of `width` pixels; each row starts a pitch (in pixels) after the one before.
struct Rows {
    uint32_t* dst;
    size_t dstPitch;
    const uint32_t* src;
    size_t srcPitch;
    size_t width, height;

    static Rows One(uint32_t* dst, const uint32_t* src, size_t n) { return {dst, 0, src, 0, n, 1}; }
};

// Source over destination with the blit rounding (untinted): pixels of alpha 0 are skipped.
void Blit(const Rows& rows);
// The same with a tint: grey tints and colour tints round differently.
void BlitTinted(const Rows& rows, const Tint& tint);
// Source over an opaque destination: alpha 255 copied, alpha 0 skipped, others
// (S·s + D·(256 − s)) >> 8 with alpha 255.
void BlitOntoOpaque(const Rows& rows);
// Additive: each channel through the add-clamp table, destination alpha kept.
void Add(const Rows& rows, bool sourceHasAlpha);
void AddTinted(const Rows& rows, const Tint& tint, bool sourceHasAlpha);

// Copies the source rows (opaque pixels onto anything).
void Copy(const Rows& rows);

// The same for one row of n pixels.
inline void BlitRow(uint32_t* dst, const uint32_t* src, size_t n) { Blit(Rows::One(dst, src, n)); }
inline void BlitRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint) {
    BlitTinted(Rows::One(dst, src, n), tint);
}
inline void BlitRowOntoOpaque(uint32_t* dst, const uint32_t* src, size_t n) {
    BlitOntoOpaque(Rows::One(dst, src, n));
}
inline void AddRow(uint32_t* dst, const uint32_t* src, size_t n, bool sourceHasAlpha) {
    Add(Rows::One(dst, src, n), sourceHasAlpha);
}
inline void AddRowTinted(uint32_t* dst, const uint32_t* src, size_t n, const Tint& tint,
                         bool sourceHasAlpha) {
    AddTinted(Rows::One(dst, src, n), tint, sourceHasAlpha);
}

// A colour of alpha 1..254 over each pixel with the fill rounding.
void FillRowBlend(uint32_t* dst, size_t n, uint32_t color);
// The fill blend of one pixel with source alpha a (1..255).
uint32_t FillBlendPixel(uint32_t d, uint32_t color, uint32_t a);

// The instruction sets the row kernels come in. The best one the processor has is used; tests
// choose each in turn to compare it with the scalar definition.
enum class Isa { kScalar, kSse2, kAvx2 };
bool IsaSupported(Isa isa);
// False (and no change) when the processor lacks it.
bool UseIsa(Isa isa);
Isa CurrentIsa();

}  // namespace blend
