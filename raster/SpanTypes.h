#pragma once
#include <cstdint>

// One triangle corner in 16.16 fixed point. Colour fields hold a byte shifted left by 16;
// u and v are texel positions (texture coordinate times the texture size).
struct FixedVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t u = 0;
    int32_t v = 0;
};

// The texture as the span functions read it: 0xAARRGGBB texels without row gaps.
struct SpanTextureInfo {
    const uint32_t* texels = nullptr;
    int32_t width = 0;
    int32_t texelCount = 0;  // width × height; an index at or above it reads as 0
};

// Tint colour, alpha first.
struct SpanTint {
    int32_t alpha = 255;
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;
};

// Fills one triangle: three consecutive vertices, destination row 0, pitch in bytes.
using SpanFunction = void (*)(const FixedVertex* vertices, void* destBits, uint32_t destPitch,
                              const SpanTextureInfo* texture, const SpanTint* tint);

// Feature bits of a span-table index; bits 5-6 select the destination format block.
enum SpanIndex : uint32_t {
    SPAN_BILINEAR = 0x01,
    SPAN_TINT = 0x02,
    SPAN_VERTEX_COLORS = 0x04,
    SPAN_BLEND = 0x08,
    SPAN_TEXTURED = 0x10,
};

constexpr int kSpanTableSize = 128;

// The 16.16 floor: the fraction bits cleared in two's complement.
constexpr int32_t FixedFloor(int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) & 0xffff0000u);
}
