/*
 * Checks the colour type's packed form, constructors and white test. The packed layout is
 * 0xAARRGGBB: in 0x12345678 alpha is 0x12 and red is 0x34.
 */
#include "base/RgbaColor.h"

#include <gtest/gtest.h>

namespace {

TEST(RgbaColor, PackedFormReadsZeroAlphaAsOpaque) {
    EXPECT_EQ(RgbaColor(0x00FF0000u), RgbaColor(255, 0, 0, 255));
    EXPECT_EQ(RgbaColor(0x80FF0000u).alpha, 128);
    EXPECT_EQ(RgbaColor(0x12345678u), RgbaColor(0x34, 0x56, 0x78, 0x12));
    EXPECT_EQ(RgbaColor(0x12345678u).ToArgb(), 0x12345678u);
}

TEST(RgbaColor, ConstructorsAndWhite) {
    EXPECT_EQ(RgbaColor(), RgbaColor(0, 0, 0, 255));
    EXPECT_EQ(RgbaColor(1, 2, 3).alpha, 255);
    EXPECT_EQ(RgbaColor(RgbaColor(1, 2, 3, 4), 77), RgbaColor(1, 2, 3, 255));
    EXPECT_TRUE(RgbaColor(255, 255, 255).IsWhite());
    // Alpha takes part in both the white test and the comparison, so 254 is already not white.
    EXPECT_FALSE(RgbaColor(255, 255, 255, 254).IsWhite());
    EXPECT_TRUE(RgbaColor(255, 255, 255, 254) != gWhiteColor);
    EXPECT_EQ(gWhiteColor.ToArgb(), 0xFFFFFFFFu);
}

}  // namespace
