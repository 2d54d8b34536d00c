#pragma once
#include <cstdint>

// Rectangles of x, y, width, height. Disjoint rectangles intersect to the all-zero rectangle;
// rectangles that only touch give width or height 0 at the shared edge.
struct IntRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    IntRect() = default;
    IntRect(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), width(w), height(h) {}

    IntRect Intersection(const IntRect& other) const { return Intersection(*this, other); }
    static IntRect Intersection(const IntRect& a, const IntRect& b);

    bool operator==(const IntRect&) const = default;
};

struct RealRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    RealRect() = default;
    RealRect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    RealRect Intersection(const RealRect& other) const { return Intersection(*this, other); }
    static RealRect Intersection(const RealRect& a, const RealRect& b);

    bool operator==(const RealRect&) const = default;
};

// Left, top, right and bottom widths (hit insets, borders).
struct Insets {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    Insets() = default;
    Insets(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Insets&) const = default;
};
