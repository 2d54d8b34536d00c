#pragma once

#include <cstdint>

// The framework's display: the screen's pixel format, from which images build their
// display-format caches. All zero until the display is initialised.
class NativeDisplay {
public:
    int32_t mBitCount = 0;
    uint32_t mRedMask = 0;
    uint32_t mGreenMask = 0;
    uint32_t mBlueMask = 0;
    int32_t mRedBits = 0, mGreenBits = 0, mBlueBits = 0;
    int32_t mRedShift = 0, mGreenShift = 0, mBlueShift = 0;

    NativeDisplay() = default;
    NativeDisplay(const NativeDisplay&) = delete;
    NativeDisplay& operator=(const NativeDisplay&) = delete;
    virtual ~NativeDisplay();

    // Width and position of a channel mask: bit positions from its lowest to its highest set bit.
    static int32_t MaskBits(uint32_t mask);
    static int32_t MaskShift(uint32_t mask);
};
