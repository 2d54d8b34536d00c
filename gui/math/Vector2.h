#pragma once
// 2D points and the approximate inverse square root the game's vector helpers are built on,
// with cosine and Catmull-Rom interpolation. Single precision throughout: positions and
// lengths follow the game's own rounding. Thread rule: plain values, any thread.
#include <cstdint>

struct AffineMatrix2D;

// Approximate 1/sqrt(x): the bit-trick guess (0xBE800000 - bits(x)) >> 1 in 32-bit unsigned
// arithmetic, then one refinement y * (1.47 - 0.47 * x * y * y). Exact for powers of 4; for 0
// a large finite value, so no division by zero follows.
float ApproxInvSqrt(float x);

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    // 1 / ApproxInvSqrt(x² + y²).
    float Length() const;
    float DistanceTo(const Vector2& other) const;
    // Scales by ApproxInvSqrt(x² + y²) * length; a zero vector stays zero.
    void SetLength(float length);
    // The point transformed by the matrix, written to out and returned.
    Vector2& Transformed(Vector2& out, const AffineMatrix2D& matrix) const;

    bool operator==(const Vector2&) const = default;
};

// Transforms every point in place, from the last to the first.
void TransformPoints(const AffineMatrix2D& matrix, Vector2* points, int count);

// w = (1 - cos(pi * t)) / 2; (1 - w) * a + w * b.
float CosineInterpolate(float a, float b, float t);
Vector2& CosineInterpolatePoint(Vector2& out, const Vector2& a, const Vector2& b, float t);

// The Catmull-Rom spline through p1 (t = 0) and p2 (t = 1).
Vector2& CatmullRomPoint(Vector2& out, const Vector2& p0, const Vector2& p1, const Vector2& p2,
                         const Vector2& p3, float t);
