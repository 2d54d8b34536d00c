/*
 * Checks the vector and matrix helpers against fixed numbers. The lengths rest on an approximate
 * inverse square root, so their expected values are the slightly wrong ones that the approximation
 * yields, not the exact roots. The interpolation tests pin the end points, and the matrix tests
 * pin the direction of rotation, where translation is stored and which entries a projection
 * writes.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "gui/math/AffineMatrix2D.h"
#include "gui/math/Vector2.h"

namespace {

TEST(ApproxInvSqrtTest, KnownValues) {
    EXPECT_EQ(ApproxInvSqrt(1.0f), 1.0f);
    EXPECT_EQ(ApproxInvSqrt(4.0f), 0.5f);
    EXPECT_EQ(ApproxInvSqrt(0.25f), 2.0f);
    EXPECT_EQ(ApproxInvSqrt(16.0f), 0.25f);
    // The true value is about 0.707107, so the result is some 0.2 percent low. Swapping in an
    // exact root would break this test and the length tests.
    EXPECT_EQ(ApproxInvSqrt(2.0f), 0.7059375047683716f);
    EXPECT_EQ(ApproxInvSqrt(3.0f), 0.5745117664337158f);
    // Zero gives a large finite number instead of infinity, which keeps later products with zero
    // at zero.
    EXPECT_FLOAT_EQ(ApproxInvSqrt(0.0f), 2.033753463757734e19f);
}

TEST(Vector2Test, LengthsUseTheApproximation) {
    // This is 1 / 0.7059375, the reciprocal of the approximation for 2, where the exact length is
    // 1.414214.
    EXPECT_NEAR(Vector2(1, 1).Length(), 1.416556f, 1e-6f);
    EXPECT_NEAR(Vector2(3, 4).Length(), 5.0176f, 1e-4f);
    EXPECT_NEAR(Vector2(0, 0).Length(), 4.9e-20f, 0.1e-20f);
    EXPECT_NEAR(Vector2(1, 2).DistanceTo(Vector2(4, 6)), 5.0176f, 1e-4f);

    Vector2 v(3, 4);
    v.SetLength(5);
    // The scale uses the approximate length: 3 x 5 / 5.0176 is about 2.989, not 3.
    EXPECT_NEAR(v.x, 2.989f, 1e-3f);
    EXPECT_NEAR(v.y, 3.986f, 1e-3f);
    Vector2 zero;
    zero.SetLength(5);
    EXPECT_EQ(zero, Vector2(0, 0));
}

TEST(InterpolationTest, EndPointsAndMiddles) {
    const Vector2 p0(-3, 7), p1(1, 2), p2(5, -4), p3(9, 11);
    Vector2 out;
    EXPECT_EQ(CatmullRomPoint(out, p0, p1, p2, p3, 0.0f), p1);
    EXPECT_EQ(CatmullRomPoint(out, p0, p1, p2, p3, 1.0f), p2);

    EXPECT_EQ(CosineInterpolate(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(CosineInterpolate(2.0f, 6.0f, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(CosineInterpolate(2.0f, 6.0f, 1.0f), 6.0f);
    CosineInterpolatePoint(out, Vector2(0, 10), Vector2(10, 0), 0.5f);
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    EXPECT_FLOAT_EQ(out.y, 5.0f);
}

TEST(AffineMatrix2DTest, RotationScaleAndTranslation) {
    AffineMatrix2D m;
    m.SetIdentity();
    m.SetRotation(std::numbers::pi_v<float> / 2);
    m.m[6] = 10;
    m.m[7] = 20;
    Vector2 out;
    Vector2(1, 0).Transformed(out, m);
    // A positive quarter turn takes (1, 0) to (0, -1). Entries 6 and 7 then add 10 and 20, giving
    // (10, 19).
    EXPECT_NEAR(out.x, 10.0f, 1e-6f);
    EXPECT_NEAR(out.y, 19.0f, 1e-6f);

    m.SetIdentity();
    m.SetScale(2, 3);
    Vector2 points[] = {{1, 1}, {2, -1}, {0, 5}};
    TransformPoints(m, points, 3);
    EXPECT_EQ(points[0], Vector2(2, 3));
    EXPECT_EQ(points[1], Vector2(4, -3));
    EXPECT_EQ(points[2], Vector2(0, 15));
}

TEST(Matrix4x4Test, OrthographicSetsOnlyItsEntries) {
    Matrix4x4 m;
    m.SetIdentity();
    m.m[12] = 7;
    m.SetOrthographic(1024, 768, 0, 1);
    EXPECT_FLOAT_EQ(m.m[0], 2.0f / 1024);
    EXPECT_FLOAT_EQ(m.m[5], 2.0f / 768);
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    // Entry 12 keeps the value set beforehand, so a caller needs SetIdentity first to get a clean
    // projection.
    EXPECT_EQ(m.m[12], 7.0f);
}

}  // namespace
