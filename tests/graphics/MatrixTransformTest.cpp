/*
 * Checks that matrix operations apply in call order, and that Transform2D gives the same mapping
 * whether it still holds a sequence as separate parts or has marked itself complex. Each result is
 * judged through ExpectMaps by where a point lands, so both forms are measured alike. mComplex is
 * compared separately, because a correct mapping alone would not reveal which form was used.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/context/Matrix3.h"
#include "graphics/context/Transform2D.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The tolerance absorbs float rounding: a quarter turn built from kPi leaves a tiny residue where
// the exact answer is 0.
void ExpectMaps(const Matrix3& m, float x, float y, float ex, float ey) {
    const Matrix3::Point p = m.TransformPoint({x, y});
    EXPECT_NEAR(p.x, ex, 1e-3f) << "x of (" << x << ", " << y << ")";
    EXPECT_NEAR(p.y, ey, 1e-3f) << "y of (" << x << ", " << y << ")";
}

}  // namespace

TEST(Matrix3, OperationsComposeAfterWhatTheMatrixAlreadyDoes) {
    Matrix3 m;
    ExpectMaps(m, 3, 4, 3, 4);
    m.Rotate(kPi / 2);  // counter-clockwise on the screen: (1, 0) goes up
    ExpectMaps(m, 1, 0, 0, -1);
    m.LoadIdentity();
    m.Scale(2, 3);
    m.Translate(10, 20);  // translation after the scale
    ExpectMaps(m, 1, 1, 12, 23);

    Matrix3 a(false);
    a.Assign(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Pins the operand order and the row-by-row layout: out[0] is 1·9 + 2·6 + 3·3 = 30, while b
    // times a would start with 9·1 + 8·4 + 7·7 = 90.
    Matrix3 b(false);
    b.Assign(9, 8, 7, 6, 5, 4, 3, 2, 1);
    float out[9];
    a.Multiply(out, b);
    const float expected[9] = {30, 24, 18, 84, 69, 54, 138, 114, 90};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    const Matrix3::Vector v = a.TransformVector(1, 1, 1);
    EXPECT_EQ(v.x, 6);
    EXPECT_EQ(v.y, 15);
    EXPECT_EQ(v.z, 24);
}

TEST(Transform2D, UsualSpriteSequencesStayDecomposed) {
    Transform2D t;
    ExpectMaps(t.GetMatrix(), 5, 7, 5, 7);

    t.Translate(-16, -16);
    t.Rotate(0.5f);
    t.Translate(100, 50);
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mRotated);
    // The translation before the rotation and the one after it are kept apart, since the rotation
    // acts on the first but not on the second.
    EXPECT_EQ(t.mTransX1, -16);
    EXPECT_EQ(t.mTransX2, 100);
    // The point (16, 16) moves to the origin, where no angle can shift it, then to (100, 50).
    ExpectMaps(t.GetMatrix(), 16, 16, 100, 50);

    Transform2D mirror;
    mirror.Scale(-1, 1);
    EXPECT_FALSE(mirror.mComplex);
    mirror.Translate(10, 0);
    ExpectMaps(mirror.GetMatrix(), 3, 2, 7, 2);
}

TEST(Transform2D, OtherSequencesTurnComplexAndKeepTheirMeaning) {
    struct Case {
        const char* name;
        void (*build)(Transform2D&);
        bool complex;
        float x, y, ex, ey;  // a point and where it must go
    };
    // In the scale after the second translation, x goes 1 → 2 → 12 → 24; merging the two scales
    // ahead of the translation would give 14 instead.
    const Case cases[] = {
        {"second mirror", [](Transform2D& t) { t.Scale(-1, 1); t.Scale(-1, 1); }, true, 3, 4, 3, 4},
        {"scale -2 on fresh", [](Transform2D& t) { t.Scale(-2, 1); }, true, 3, 4, -6, 4},
        {"negative y scale", [](Transform2D& t) { t.Scale(1, -1); }, true, 3, 4, 3, -4},
        {"scale after translate", [](Transform2D& t) { t.Translate(5, 0); t.Scale(2, 2); }, true, 0, 0, 10, 0},
        {"rotate after scale", [](Transform2D& t) { t.Scale(2, 1); t.Rotate(kPi / 2); }, true, 1, 0, 0, -2},
        {"scale after rotate", [](Transform2D& t) { t.Rotate(kPi / 2); t.Scale(2, 1); }, true, 1, 0, 0, -1},
        // A rotation or scale after the second translation must also act on that translation.
        {"rotate after second translation",
         [](Transform2D& t) { t.Rotate(kPi / 2); t.Translate(10, 0); t.Rotate(kPi / 2); }, true, 0, 0, 0, -10},
        {"scale after second translation",
         [](Transform2D& t) { t.Scale(2, 2); t.Translate(10, 0); t.Scale(2, 2); }, true, 1, 0, 24, 0},
        {"rotations before any second translation add up",
         [](Transform2D& t) { t.Rotate(kPi / 4); t.Rotate(kPi / 4); }, false, 1, 0, 0, -1},
        {"positive scales multiply", [](Transform2D& t) { t.Scale(2, 3); t.Scale(2, 1); }, false, 1, 1, 4, 3},
    };
    for (const Case& c : cases) {
        Transform2D t;
        c.build(t);
        EXPECT_EQ(t.mComplex, c.complex) << c.name;
        ExpectMaps(t.GetMatrix(), c.x, c.y, c.ex, c.ey);
    }
}

TEST(Transform2D, ResetReturnsToIdentity) {
    Transform2D t;
    // A negative y scale turns the transform complex, so Reset has both the flag and the mapping
    // to undo.
    t.Scale(1, -1);
    t.Reset();
    EXPECT_FALSE(t.mComplex);
    ExpectMaps(t.GetMatrix(), 2, 3, 2, 3);
}
