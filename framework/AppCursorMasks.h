#pragma once
// The two built-in 32 x 32 monochrome pointer shapes of the application: a pointing hand
// (hot spot 11, 4) and an open hand for dragging (hot spot 15, 10). Each plane is 128 bytes,
// rows of 4 bytes, most significant bit leftmost; AND 1 / XOR 0 is transparent.
#include <array>
#include <cstdint>

struct CursorMasks {
    std::array<uint8_t, 128> andMask;
    std::array<uint8_t, 128> xorMask;
    int hotX;
    int hotY;
};

const CursorMasks& HandCursorMasks();
const CursorMasks& DragCursorMasks();
