/*
 * Fills matrices for corner transforms and for an orthographic projection, and applies the 3x3
 * kind to points.
 */
#include "gui/math/AffineMatrix2D.h"

#include <cmath>

void AffineMatrix2D::Clear() { m.fill(0.0f); }

void AffineMatrix2D::SetIdentity() {
    m.fill(0.0f);
    m[0] = m[4] = m[8] = 1.0f;
}

void AffineMatrix2D::SetScale(float sx, float sy) {
    m[0] = sx;
    m[4] = sy;
    m[8] = 1.0f;
}

void AffineMatrix2D::SetRotation(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Overwrites m0 and m4 without multiplying, so a scale set earlier in the same matrix is lost.
    m[0] = c;
    m[1] = s;
    m[3] = -s;
    m[4] = c;
}

Vector2& AffineMatrix2D::TransformPoint(Vector2& out, const Vector2& point, const AffineMatrix2D& matrix) {
    const auto& a = matrix.m;
    // Both results are computed before out is written, because out may be the same object as
    // point.
    const float x = a[0] * point.x + a[1] * point.y + a[6];
    const float y = a[3] * point.x + a[4] * point.y + a[7];
    out.x = x;
    out.y = y;
    return out;
}

void Matrix4x4::Clear() { m.fill(0.0f); }

void Matrix4x4::SetIdentity() {
    m.fill(0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4x4::SetOrthographic(float width, float height, float nearPlane, float farPlane) {
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // Depth runs from 0 at the near plane to 1 at the far one: near 1 and far 11 give m10 = 0.1
    // and m14 = -0.1, so z = 11 becomes 1.
    m[10] = 1.0f / (farPlane - nearPlane);
    m[14] = nearPlane / (nearPlane - farPlane);
    m[15] = 1.0f;
}
