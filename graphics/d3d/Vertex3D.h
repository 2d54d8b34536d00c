#pragma once
#include <cstdint>

// One vertex of the 3D triangle operations: position, two texture coordinate pairs and a
// colour (0 means the drawing colour). 32 bytes.
struct Vertex3D {
    float x = 0;
    float y = 0;
    float z = 0;
    float u = 0;
    float v = 0;
    float u2 = 0;
    float v2 = 0;
    uint32_t color = 0;
};
static_assert(sizeof(Vertex3D) == 32, "Vertex3D is a 32-byte record");
