/*
 * Derives each colour channel's position and width in a pixel from its mask, and finds the display
 * the process should use.
 */
#include "graphics/DDInterface.h"

#include "graphics/VornAppBase.h"

DDInterface::DDInterface(int32_t bitCount, uint32_t redMask, uint32_t greenMask,
                         uint32_t blueMask)
    : mBitCount(bitCount),
      mRedMask(redMask),
      mGreenMask(greenMask),
      mBlueMask(blueMask),
      mRedBits(MaskBits(redMask)),
      mGreenBits(MaskBits(greenMask)),
      mBlueBits(MaskBits(blueMask)),
      mRedShift(MaskShift(redMask)),
      mGreenShift(MaskShift(greenMask)),
      mBlueShift(MaskShift(blueMask)) {}

// Counts the zero bits below the lowest set bit, so 0x00FF00 gives 8. The zero test must come
// first: a mask without set bits would never end the loop.
int32_t DDInterface::MaskShift(uint32_t mask) {
    if (mask == 0) return 0;
    int32_t shift = 0;
    while ((mask & 1) == 0) mask >>= 1, ++shift;
    return shift;
}

int32_t DDInterface::MaskBits(uint32_t mask) {
    if (mask == 0) return 0;
    mask >>= MaskShift(mask);
    int32_t bits = 0;
    while (mask != 0) mask >>= 1, ++bits;
    return bits;
}

// The fallback is built on first use and then shared, so a reference taken before the application
// has its display keeps pointing at the fallback.
DDInterface& ProcessDisplay() {
    if (gVornApp != nullptr && gVornApp->mDDInterface != nullptr) return *gVornApp->mDDInterface;
    static DDInterface fallback;
    return fallback;
}
