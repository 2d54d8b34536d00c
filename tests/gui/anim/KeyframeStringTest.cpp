// Keyframe strings as a table of cases, fields and their quirks.
#include <gtest/gtest.h>

#include <string>

#include "gui/anim/KeyframeString.h"

namespace {

// Angles are written in whole degrees and stored in radians. The factor is a float so that the
// expected values are rounded in the same precision as the parsed ones.
constexpr float kDegree = 3.1415927f / 180.0f;

// Every row spells out all the fields, so a text that changes a field it does not name fails too.
// The members must stay in this order, because the rows below fill them by position.
struct Case {
    const char* text;
    float angle;
    float scaleX, scaleY;
    float translateX, translateY;
    float alpha, red, green, blue;
    float pivotX, pivotY;
    bool easing;
};

}  // namespace

TEST(KeyframeStringTest, FieldsAndDefaults) {
    // The rows also fix how values are read. The fraction of an angle is dropped, so 45.9 becomes
    // 45. A missing value keeps its default, as in "s(2)", where the y scale stays 1, but a value
    // that is no number reads as 0, as in "s( 2 ,x)". Blanks around a scale are accepted, yet
    // "icos( 1)" does not switch the easing on.
    const Case cases[] = {
        {"", 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, false},
        {"r(90) s(2,2) c(128)", 90 * kDegree, 2, 2, 0, 0, 128, 255, 255, 255, 0, 0, false},
        {"r(45.9)", 45 * kDegree, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, false},
        {"s(2)", 0, 2, 1, 0, 0, 255, 255, 255, 255, 0, 0, false},
        {"c(0)", 0, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, false},
        {"t(5,-3) pp(1.5,2)", 0, 1, 1, 5, -3, 255, 255, 255, 255, 1.5f, 2, false},
        {"c(1,2,3,4)", 0, 1, 1, 0, 0, 1, 2, 3, 4, 0, 0, false},
        // The search for "s(" finds the end of "icos(" first.
        {"icos(1) s(2,2)", 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, true},
        {"s(2,2) icos(1)", 0, 2, 2, 0, 0, 255, 255, 255, 255, 0, 0, true},
        {"icos( 1)", 0, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0, false},
        // An empty value counts as missing; an unclosed field is missing.
        {"s(,3) t(7", 0, 1, 3, 0, 0, 255, 255, 255, 255, 0, 0, false},
        {"s( 2 ,x)", 0, 2, 0, 0, 0, 255, 255, 255, 255, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A new key for each row, so that values parsed from an earlier text cannot hide a default
        // that is wrong.
        sKeyFrame k;
        ParseKeyframe(k, c.text);
        EXPECT_FLOAT_EQ(k.angle, c.angle) << c.text;
        EXPECT_FLOAT_EQ(k.scaleX, c.scaleX) << c.text;
        EXPECT_FLOAT_EQ(k.scaleY, c.scaleY) << c.text;
        EXPECT_FLOAT_EQ(k.translateX, c.translateX) << c.text;
        EXPECT_FLOAT_EQ(k.translateY, c.translateY) << c.text;
        EXPECT_FLOAT_EQ(k.alpha, c.alpha) << c.text;
        EXPECT_FLOAT_EQ(k.red, c.red) << c.text;
        EXPECT_FLOAT_EQ(k.green, c.green) << c.text;
        EXPECT_FLOAT_EQ(k.blue, c.blue) << c.text;
        EXPECT_FLOAT_EQ(k.pivotX, c.pivotX) << c.text;
        EXPECT_FLOAT_EQ(k.pivotY, c.pivotY) << c.text;
        EXPECT_EQ(k.cosineEasing, c.easing) << c.text;
        EXPECT_FALSE(k.hasCornerOffsets) << c.text;
    }
}

TEST(KeyframeStringTest, CurveNeedsFourPoints) {
    sKeyFrame k;
    // Three points have no span between two inner points, so the curve is left empty instead of
    // being stored half built.
    ParseKeyframe(k, "in(0,0,10,0,20,0)");
    EXPECT_TRUE(k.curve.IsEmpty());
    ParseKeyframe(k, "in(0,0,10,0,20,0,30,5)");
    EXPECT_EQ(k.curve.points.size(), 4u);
    EXPECT_EQ(k.curve.lengths.size(), 1u);
    // A pair with one value present adds a point; the first empty pair ends the list.
    ParseKeyframe(k, "in(0,0,,1,2,,3,3,,,9,9)");
    // The pairs read are (0,0), (-,1), (2,-) and (3,3); the missing halves become 0, and (9,9)
    // after the empty pair is not reached. A count of 4 also shows that the points replaced those
    // of the parse before and were not added to them.
    ASSERT_EQ(k.curve.points.size(), 4u);
    EXPECT_FLOAT_EQ(k.curve.points[1].x, 0.0f);
    EXPECT_FLOAT_EQ(k.curve.points[1].y, 1.0f);
    EXPECT_FLOAT_EQ(k.curve.points[2].y, 0.0f);
}

TEST(KeyframeStringTest, CornerOffsetsKeepTheScaleAndShiftReadBefore) {
    sKeyFrame k;
    ParseKeyframe(k, "s(2,2) t(3,4) in(0,0,1,1,2,2,3,3)");
    // Corner offsets remove the curve but leave scale and shift alone, so a key built from several
    // strings depends on the order in which they are parsed.
    ParseKeyframe(k, "v(1,2,3,4,5,6,7,8)");
    EXPECT_TRUE(k.hasCornerOffsets);
    EXPECT_FLOAT_EQ(k.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(k.translateY, 4.0f);
    EXPECT_TRUE(k.curve.IsEmpty());
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(k.cornerOffsets[i], static_cast<float>(i + 1));
}

TEST(KeyframeStringTest, FieldValuesAsTheyStand) {
    // Values are counted from 0 and returned with their blanks, so any trimming is left to the
    // code that converts them. A position past the end, an unclosed field and an absent field all
    // give the same result, and a caller cannot tell them apart.
    EXPECT_EQ(GetKeyframeField("a(1, 2,3)", "a", 1), " 2");
    EXPECT_EQ(GetKeyframeField("a(1,2)", "a", 2), "");
    EXPECT_EQ(GetKeyframeField("a(1,2", "a", 0), "");
    EXPECT_EQ(GetKeyframeField("b(1)", "a", 0), "");
}
