/*
 * Supplies 2D lengths, scaling, transforms and interpolation. Lengths and SetLength rest on
 * ApproxInvSqrt, so they carry its small error. Matrix work is handed to AffineMatrix2D, and the
 * curves treat x and y separately.
 */
#include "gui/math/Vector2.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "gui/math/AffineMatrix2D.h"

float ApproxInvSqrt(float x) {
    // Shifting the subtracted bits halves and negates the exponent. For x = 4 (0x40800000) the
    // guess is 0x3F000000, or 0.5, and the refinement factor is 1.47 - 0.47 = 1.
    const uint32_t guess = (0xBE800000u - std::bit_cast<uint32_t>(x)) >> 1;
    const float y = std::bit_cast<float>(guess);
    return y * (1.47f - 0.47f * x * y * y);
}

// A zero vector gives a tiny positive length, so a comparison with 0 does not detect it.
float Vector2::Length() const { return 1.0f / ApproxInvSqrt(x * x + y * y); }

float Vector2::DistanceTo(const Vector2& other) const {
    const float dx = other.x - x;
    const float dy = other.y - y;
    return 1.0f / ApproxInvSqrt(dx * dx + dy * dy);
}

void Vector2::SetLength(float length) {
    const float factor = ApproxInvSqrt(x * x + y * y) * length;
    x *= factor;
    y *= factor;
}

Vector2& Vector2::Transformed(Vector2& out, const AffineMatrix2D& matrix) const {
    return AffineMatrix2D::TransformPoint(out, *this, matrix);
}

// A count of zero or less touches nothing.
void TransformPoints(const AffineMatrix2D& matrix, Vector2* points, int count) {
    for (int i = count - 1; i >= 0; --i) {
        const Vector2 point = points[i];
        AffineMatrix2D::TransformPoint(points[i], point, matrix);
    }
}

float CosineInterpolate(float a, float b, float t) {
    // The weight changes slowly near both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
    const float w = (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
    return (1.0f - w) * a + w * b;
}

Vector2& CosineInterpolatePoint(Vector2& out, const Vector2& a, const Vector2& b, float t) {
    const float w = (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
    out.x = (1.0f - w) * a.x + w * b.x;
    out.y = (1.0f - w) * a.y + w * b.y;
    return out;
}

namespace {

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + t * (p2 - p0) + t2 * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                   t3 * (3.0f * p1 - p0 - 3.0f * p2 + p3));
}

}  // namespace

Vector2& CatmullRomPoint(Vector2& out, const Vector2& p0, const Vector2& p1, const Vector2& p2,
                         const Vector2& p3, float t) {
    // Both coordinates are finished before out is written, so out may be one of the four points.
    const float x = CatmullRom(p0.x, p1.x, p2.x, p3.x, t);
    const float y = CatmullRom(p0.y, p1.y, p2.y, p3.y, t);
    out.x = x;
    out.y = y;
    return out;
}
