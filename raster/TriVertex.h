#pragma once
#include <cstdint>

// One vertex of the software triangle path: destination pixels, texture coordinates 0..1
// across the texture, and a 0xAARRGGBB colour. 20 bytes.
struct TriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};
static_assert(sizeof(TriVertex) == 20, "TriVertex is a 20-byte record");
