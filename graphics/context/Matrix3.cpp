/*
 * Composes 2D transforms by multiplying each new step on the left, so the steps act on a point in
 * the order they were called. Translate, Rotate and Scale each build a small matrix and hand it to
 * PremultiplyBy, which multiplies into a scratch array before storing the result. Translating by
 * 10 and then scaling by 2 takes x = 1 to 22.
 */
#include "graphics/context/Matrix3.h"

#include <cmath>

Matrix3::Matrix3(bool identity) {
    if (identity) LoadIdentity();
}

void Matrix3::LoadIdentity() { Assign(1, 0, 0, 0, 1, 0, 0, 0, 1); }

void Matrix3::Assign(float a00, float a01, float a02, float a10, float a11, float a12, float a20,
                     float a21, float a22) {
    m00 = a00, m01 = a01, m02 = a02;
    m10 = a10, m11 = a11, m12 = a12;
    m20 = a20, m21 = a21, m22 = a22;
}

void Matrix3::Multiply(float out[9], const Matrix3& other) const {
    const float a[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    const float b[9] = {other.m00, other.m01, other.m02, other.m10, other.m11,
                        other.m12, other.m20, other.m21, other.m22};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}

Matrix3::Point Matrix3::TransformPoint(const Point& p) const {
    // The bottom row is left out and nothing is divided by it, which is right for affine matrices
    // only.
    return {m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
}

Matrix3::Vector Matrix3::TransformVector(float x, float y, float z) const {
    return {m00 * x + m01 * y + m02 * z, m10 * x + m11 * y + m12 * z,
            m20 * x + m21 * y + m22 * z};
}

void Matrix3::PremultiplyBy(const Matrix3& left) {
    float out[9];
    left.Multiply(out, *this);
    Assign(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8]);
}

void Matrix3::Translate(float tx, float ty) {
    Matrix3 t;
    t.m02 = tx;
    t.m12 = ty;
    PremultiplyBy(t);
}

void Matrix3::Rotate(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix3 r(false);
    // A quarter turn has c = 0 and s = 1 and takes (1, 0) to (0, -1), which is up when y grows
    // downwards.
    r.Assign(c, s, 0, -s, c, 0, 0, 0, 1);
    PremultiplyBy(r);
}

void Matrix3::Scale(float sx, float sy) {
    Matrix3 s;
    s.m00 = sx;
    s.m11 = sy;
    PremultiplyBy(s);
}
