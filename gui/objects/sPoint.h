#pragma once
// A point of a layout quad in screen pixels (y grows downwards).
#include <array>

struct sPoint {
    float x = 0.0f;
    float y = 0.0f;
};

inline bool operator==(const sPoint& a, const sPoint& b) { return a.x == b.x && a.y == b.y; }

// Corners of a quad: top-left, top-right, bottom-right, bottom-left.
using sQuad = std::array<sPoint, 4>;

// True when (x, y) lies inside the quad or on its edges (corners in the order above).
bool PointInQuad(const sQuad& quad, float x, float y);
