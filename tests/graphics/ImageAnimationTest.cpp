/*
 * Checks how an animation's Compute expands its type and delays into a frame map, a delay list and
 * a total time, and how an image divides into cells and hands its grid and animation to copies.
 */
#include <gtest/gtest.h>

#include "graphics/context/Image.h"
#include "graphics/context/ImageAnimation.h"

TEST(ImageAnimation, ComputeBuildsMapAndTotals) {
    ImageAnimation pingPong;
    pingPong.type = ImageAnimation::kPingPong;
    pingPong.frameDelay = 5;
    // Runs up and back without repeating either end cel: 2 * 4 - 2 = 6 frames of 5 each, 30 in
    // all.
    pingPong.Compute(4, 0, 0);
    EXPECT_EQ(pingPong.frameMap, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(pingPong.frameCount, 6);
    EXPECT_EQ(pingPong.totalTime, 30);

    ImageAnimation withFirst;
    withFirst.type = ImageAnimation::kPingPong;
    withFirst.frameDelay = 5;
    // The second argument replaces the first frame's delay: 20 + 5 * 5 = 45.
    withFirst.Compute(4, 20, 0);
    EXPECT_EQ(withFirst.frameDelays, (std::vector<int32_t>{20, 5, 5, 5, 5, 5}));
    EXPECT_EQ(withFirst.totalTime, 45);

    ImageAnimation loop;
    loop.type = ImageAnimation::kLoop;
    loop.frameDelay = 0;  // becomes 1
    // No cels still gives one frame, and the third argument sets the last frame's delay.
    loop.Compute(0, 0, 7);
    EXPECT_EQ(loop.frameCount, 1);
    EXPECT_EQ(loop.frameDelays, (std::vector<int32_t>{7}));
    EXPECT_EQ(loop.totalTime, 7);
}

TEST(Image, CelGridAndCopies) {
    Image image;
    image.mWidth = 10;
    image.mHeight = 7;
    image.mNumCols = 3;
    image.mNumRows = 2;
    image.mName = "sheet";
    image.mAnimation = std::make_unique<ImageAnimation>();
    image.mAnimation->frameMap = {2, 1};
    // Whole-number division: 10 / 3 and 7 / 2 both give 3, and the leftover pixels belong to no
    // cell.
    EXPECT_EQ(image.GetCellWidth(), 3);
    EXPECT_EQ(image.GetCellHeight(), 3);
    EXPECT_EQ(image.GetCellRect(2, 1), IntRect(6, 3, 3, 3));

    Image copy(image);
    EXPECT_TRUE(copy.mName.empty());
    EXPECT_EQ(copy.mNumCols, 3);
    ASSERT_NE(copy.mAnimation, nullptr);
    // Each image owns its animation, so a copy needs a separate object with equal contents.
    EXPECT_NE(copy.mAnimation.get(), image.mAnimation.get());
    EXPECT_EQ(copy.mAnimation->frameMap, image.mAnimation->frameMap);

    Image other;
    other.mWidth = 4;
    // Takes over the grid and animation but leaves the size alone.
    other.CopyAttributes(image);
    EXPECT_EQ(other.mWidth, 4);
    EXPECT_EQ(other.mNumRows, 2);
    ASSERT_NE(other.mAnimation, nullptr);
}
