#pragma once

#include <cstdint>

// Least of the display that the memory images need: the screen's pixel format, from which the
// display-format caches are built. The display class replaces this stand-in; until then a display
// is a 32-bit 8-8-8 screen unless other masks are given.
class DDInterface {
public:
    int32_t mBitCount = 32;
    uint32_t mRedMask = 0xFF0000;
    uint32_t mGreenMask = 0x00FF00;
    uint32_t mBlueMask = 0x0000FF;
    int32_t mRedBits = 8, mGreenBits = 8, mBlueBits = 8;
    int32_t mRedShift = 16, mGreenShift = 8, mBlueShift = 0;
    bool mIs3D = false;

    DDInterface() = default;
    DDInterface(int32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    // Width and position of a channel mask: bit positions from its lowest to its highest set bit.
    static int32_t MaskBits(uint32_t mask);
    static int32_t MaskShift(uint32_t mask);
};

// The display of the process's application object, or a 32-bit display when there is none.
DDInterface& ProcessDisplay();
