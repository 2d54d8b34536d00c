#pragma once
// What the surface kernels of a surface image need of its lock: the channel masks, the
// display's shifts, widths and clamp tables, and pixel access by (x, y).
#include <cstdint>
#include <cstring>

#include "base/RgbaColor.h"
#include "devices/display/DirectDrawTypes.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/PixelColor.h"

struct SurfacePixels {
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool sixteen = false;
    uint32_t m[3] = {0, 0, 0};  // red, green, blue masks
    int32_t sh[3] = {0, 0, 0};
    int32_t bits[3] = {0, 0, 0};
    const int32_t* clamp[3] = {nullptr, nullptr, nullptr};
    uint32_t K = 0;    // packing constant of 5-6-5 or 5-5-5, 0 for other layouts
    uint32_t RB = 0;   // the outer channels of a packed layout
    bool rgbOrder = false;
    bool bytes = false;  // 32-bit with 8-bit channels in the low three bytes (either order)

    SurfacePixels(const platform::DDSurfaceDesc& lock, const DDInterface& display) {
        base = static_cast<uint8_t*>(lock.surface);
        pitch = lock.pitch;
        width = static_cast<int32_t>(lock.width);
        height = static_cast<int32_t>(lock.height);
        sixteen = lock.pixelFormat.rgbBitCount == 16;
        m[0] = lock.pixelFormat.redMask, m[1] = lock.pixelFormat.greenMask, m[2] = lock.pixelFormat.blueMask;
        sh[0] = display.mRedShift, sh[1] = display.mGreenShift, sh[2] = display.mBlueShift;
        bits[0] = display.mRedBits, bits[1] = display.mGreenBits, bits[2] = display.mBlueBits;
        clamp[0] = display.mRedAddTable.get(), clamp[1] = display.mGreenAddTable.get();
        clamp[2] = display.mBlueAddTable.get();
        if (sixteen && m[1] == 0x7E0) K = 0x7E0F81F, RB = 0xF81F;
        if (sixteen && m[1] == 0x3E0) K = 0x3E07C1F, RB = 0x7C1F;
        rgbOrder = gRgbOrder.load(std::memory_order_relaxed);
        bytes = !sixteen && lock.pixelFormat.rgbBitCount == 32 && (m[0] | m[1] | m[2]) == 0xFFFFFF;
        for (uint32_t mask : m) bytes = bytes && (mask == 0xFF || mask == 0xFF00 || mask == 0xFF0000);
    }

    // The byte (0..2) holding channel c of a `bytes` surface.
    int ByteOf(int c) const { return m[c] == 0xFF ? 0 : m[c] == 0xFF00 ? 1 : 2; }

    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t Get(int32_t x, int32_t y) const {
        const uint8_t* p = base + static_cast<ptrdiff_t>(y) * pitch;
        return sixteen ? reinterpret_cast<const uint16_t*>(p)[x] : reinterpret_cast<const uint32_t*>(p)[x];
    }
    void Put(int32_t x, int32_t y, uint32_t v) const {
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * pitch;
        if (sixteen)
            reinterpret_cast<uint16_t*>(p)[x] = static_cast<uint16_t>(v);
        else
            reinterpret_cast<uint32_t*>(p)[x] = v;
    }
    // Colour channel value (0..255) of the colour for channel index c (0 red, 1 green, 2 blue).
    static uint32_t Channel(const RgbaColor& color, int c) {
        return ClampChannel(c == 0 ? color.red : c == 1 ? color.green : color.blue);
    }
    // Packed 16-bit helpers.
    uint32_t Pack(uint32_t x) const { return (x * 0x10001u) & K; }
    static uint32_t Fold(uint32_t y) { return (y | (y >> 16)) & 0xFFFF; }
    // The additive pixel: each channel plus k[c] through the clamp tables.
    uint32_t AddPixel(uint32_t d, const uint32_t k[3]) const {
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out |= static_cast<uint32_t>(clamp[c][((d & m[c]) >> sh[c]) + k[c]]) << sh[c];
        return out;
    }
};

// Intersects a rectangle with a width x height area.
inline IntRect ClipToArea(const IntRect& r, int32_t width, int32_t height) {
    return r.Intersection(IntRect(0, 0, width, height));
}
