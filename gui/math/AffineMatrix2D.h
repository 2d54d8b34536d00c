#pragma once
// A 3x3 affine matrix for 2D corner transforms: x' = m0 x + m1 y + m6, y' = m3 x + m4 y + m7.
// m2, m5 and m8 take no part in the point transform. The setters change only the entries they
// name; callers start from Clear or SetIdentity. Thread rule: plain value, any thread.
#include <array>

#include "gui/math/Vector2.h"

struct AffineMatrix2D {
    std::array<float, 9> m{};

    void Clear();
    void SetIdentity();
    // m0 = sx, m4 = sy, m8 = 1.
    void SetScale(float sx, float sy);
    // m0 = cos, m1 = sin, m3 = -sin, m4 = cos.
    void SetRotation(float angle);
    static Vector2& TransformPoint(Vector2& out, const Vector2& point, const AffineMatrix2D& matrix);
};

// A 4x4 matrix in the row-vector convention (translation in m12, m13, m14), handed to the
// drawing layer's 3D transforms.
struct Matrix4x4 {
    std::array<float, 16> m{};

    void Clear();
    void SetIdentity();
    // m0 = 2 / width, m5 = 2 / height, m10 = 1 / (far - near), m14 = near / (near - far), m15 = 1.
    void SetOrthographic(float width, float height, float nearPlane, float farPlane);
};
