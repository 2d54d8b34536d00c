#pragma once

// A 3 x 3 float matrix for 2D affine transforms of column points (x, y, 1), row-major.
// A point maps to (m00·x + m01·y + m02, m10·x + m11·y + m12).
class Matrix3 {
public:
    struct Point {
        float x = 0;
        float y = 0;
    };
    struct Vector {
        float x = 0;
        float y = 0;
        float z = 0;
    };

    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;

    Matrix3() { LoadIdentity(); }
    // Identity when true; otherwise the values are left unset, for callers that assign at once.
    explicit Matrix3(bool identity);

    void LoadIdentity();
    void Assign(float a00, float a01, float a02, float a10, float a11, float a12, float a20,
                float a21, float a22);
    void CopyTo(Matrix3& other) const { other = *this; }
    // out = this · other.
    void Multiply(float out[9], const Matrix3& other) const;
    Point TransformPoint(const Point& p) const;
    Vector TransformVector(float x, float y, float z) const;

    // Each composes after what the matrix already does: this = X · this.
    void Translate(float tx, float ty);
    // Positive angles (radians) turn counter-clockwise on a screen whose y grows downwards.
    void Rotate(float angle);
    void Scale(float sx, float sy);

private:
    void PremultiplyBy(const Matrix3& left);
};
