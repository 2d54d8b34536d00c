/*
 * Checks the clipping arithmetic for stretched, mirrored and rotated blits, then the pixels that
 * software drawing leaves in small memory images. Most expected values are worked out by hand, and
 * many are one below the source colour because an opaque blend weighs it by 255/256. The random
 * rotations look only at what must stay untouched. Reads just past the last pixel check a guard
 * word that an overrun would destroy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphics/memory/BlitGeometry.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/graphics/ImageFixtures.h"

TEST(BlitGeometry, StretchAndRotationClipping) {
    IntRect dest;
    RealRect src;
    // Ten destination pixels stand for one source pixel. The clip cuts 10 columns on the left, so
    // the source starts at 10 / 10 = 1, and the 50 columns left need 50 / 10 = 5.
    ASSERT_TRUE(ClipStretchRects({0, 0, 100, 50}, dest, {0, 0, 10, 5}, {10, 0, 50, 50}, src));
    EXPECT_EQ(dest, IntRect(10, 0, 50, 50));
    EXPECT_DOUBLE_EQ(src.x, 1);
    EXPECT_DOUBLE_EQ(src.width, 5);
    EXPECT_DOUBLE_EQ(src.height, 5);
    // Mirrored, the cut columns come off the right end of the source: 10 - 1 - 5 = 4 is the new
    // left edge.
    ASSERT_TRUE(ClipStretchMirrorRects({0, 0, 100, 50}, dest, {0, 0, 10, 5}, {10, 0, 50, 50}, src));
    EXPECT_DOUBLE_EQ(src.x, 4);
    EXPECT_FALSE(ClipStretchRects({0, 0, 100, 50}, dest, {0, 0, 10, 5}, {200, 0, 50, 50}, src));
    // A destination of zero width has no scale to divide by and must be refused.
    EXPECT_FALSE(ClipStretchRects({0, 0, 0, 50}, dest, {0, 0, 10, 5}, {0, 0, 50, 50}, src));

    RealRect bounds;
    // A quarter turn about the origin takes the corner (10, 0) to (0, -10) and (0, 4) to (4, 0),
    // so the 10 by 4 source becomes 4 wide and 10 high, above the origin. The clip starts at -20
    // to leave room for that.
    ASSERT_TRUE(ComputeRotatedBounds({0, -20, 100, 100}, {0, 0, 10, 4}, 0, 0, bounds, 0, 0,
                                     3.14159265358979 / 2));
    EXPECT_NEAR(bounds.x, 0, 1e-5);
    EXPECT_NEAR(bounds.y, -10, 1e-5);
    EXPECT_NEAR(bounds.width, 4, 1e-5);
    EXPECT_NEAR(bounds.height, 10, 1e-5);
    EXPECT_FALSE(ComputeRotatedBounds({0, 0, 10, 10}, {0, 0, 4, 4}, 50, 50, bounds, 2, 2, 0.3));
}

TEST(MemoryImageRotated, AtFloatResamplesEvenAtWholePositions) {
    // A 4 by 3 source marks only 2 by 2 pixels here. The value 0xFD is 255 weighed by 255/256
    // twice: 255, 254, 253.
    MemoryImage src = MakeFilled(4, 3, 0xFFFFFFFF);
    MemoryImage dst = MakeFilled(6, 5, 0xFF000000);
    dst.BlitAtFloat(&src, 0, 0, IntRect(0, 0, 4, 3), IntRect(0, 0, 6, 5), gWhiteColor, 0);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool drawn = x >= 1 && x <= 2 && y <= 1;  // columns 1..W-2, rows 0..H-2
            EXPECT_EQ(PixelAt(dst, x, y), drawn ? 0xFFFDFDFDu : 0xFF000000u) << x << "," << y;
        }
}

// Random rotations never write outside the clip rectangle, nor past the store.
TEST(MemoryImageRotated, NothingOutsideTheClip) {
    std::mt19937 rng(99);
    MemoryImage src = MakeFilled(7, 5, 0xC0FF8040);
    for (int round = 0; round < 200; ++round) {
        MemoryImage dst = MakeFilled(20, 16, 0x11223344);
        // The largest clip ends at 7 + 13 = 20 and 7 + 9 = 16, so it never leaves the image. Width
        // or height may be 0, and then no pixel at all may change.
        const IntRect clip(rng() % 8, rng() % 8, rng() % 14, rng() % 10);
        const double angle = (rng() % 6283) / 1000.0;
        // Positions run from -8 to 21 and from -8 to 15, so the picture hangs over each side of
        // the image in some rounds.
        const float x = static_cast<float>(rng() % 30) - 8, y = static_cast<float>(rng() % 24) - 8;
        const RgbaColor tint = rng() % 2 ? gWhiteColor : RgbaColor(90, 200, 30, 200);
        dst.BlitRotated(&src, x, y, IntRect(1, 0, 6, 5), clip, tint, rng() % 2, angle, 3.5f, 2.5f);
        for (int32_t j = 0; j < 16; ++j)
            for (int32_t i = 0; i < 20; ++i) {
                if (i < clip.x || j < clip.y || i >= clip.x + clip.width || j >= clip.y + clip.height) {
                    ASSERT_EQ(PixelAt(dst, i, j), 0x11223344u) << round;
                }
            }
        // Index 320 is 20 * 16, the word right after the last pixel.
        ASSERT_EQ(dst.GetBits()[320], kPixelGuardWord);
    }
}

TEST(MemoryImageStretch, SmoothAveragesDownAndInterpolatesUp) {
    MemoryImage down = MakeFrom(4, 1, {0xFF640000, 0xFFC80000, 0xFF320000, 0xFF000000});
    MemoryImage dst = MakeFilled(2, 1, 0xFF000000);
    dst.BlitStretched(&down, IntRect(0, 0, 2, 1), IntRect(0, 0, 4, 1), IntRect(0, 0, 2, 1),
                      gWhiteColor, 0, false);
    // Pairs average to 150 and 25; the blend then weighs them 255/256.
    EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF950000u);
    EXPECT_EQ(PixelAt(dst, 1, 0), 0xFF180000u);

    MemoryImage up = MakeFrom(2, 1, {0xFF640000, 0xFFC80000});
    MemoryImage wide = MakeFilled(4, 1, 0xFF000000);
    wide.BlitStretched(&up, IntRect(0, 0, 4, 1), IntRect(0, 0, 2, 1), IntRect(0, 0, 4, 1),
                       gWhiteColor, 0, false);
    // The outer columns sit on the outer source pixels and the inner two lie at one and two thirds
    // between 100 and 200. The blend then rounds down, as in 133 * 255 / 256 = 132.
    const uint32_t expected[4] = {99, 132, 166, 199};  // 100, 133, 167, 200 before the blend
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(wide, i, 0), 0xFF000000u | expected[i] << 16) << i;
}

TEST(MemoryImageStretch, FastTakesTheNearestPixel) {
    MemoryImage src = MakeFrom(2, 1, {0xFFC80000, 0xFF0000C8});
    MemoryImage dst = MakeFilled(5, 2, 0xFF000000);
    dst.BlitStretched(&src, IntRect(0, 0, 4, 2), IntRect(0, 0, 2, 1), IntRect(0, 0, 5, 2),
                      gWhiteColor, 0, true);
    // Two columns per source pixel, and 200 becomes 199 (0xC7) in the blend. Column 4 lies inside
    // the clip but outside the destination, so it keeps the background.
    const uint32_t row[5] = {0xFFC70000, 0xFFC70000, 0xFF0000C7, 0xFF0000C7, 0xFF000000};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(PixelAt(dst, i, j), row[i]) << i << "," << j;
    // A source rectangle outside the source draws nothing.
    MemoryImage untouched = MakeFilled(4, 4, 0xFF000000);
    // The rectangle still overlaps the source in column 0; it is refused whole, not trimmed to the
    // part that exists.
    untouched.BlitStretched(&src, IntRect(0, 0, 4, 4), IntRect(-1, 0, 2, 1), IntRect(0, 0, 4, 4),
                            gWhiteColor, 0, true);
    EXPECT_EQ(PixelAt(untouched, 0, 0), 0xFF000000u);
}

TEST(MemoryImageLines, LinesAndSpans) {
    MemoryImage image = MakeFilled(5, 7, 0x00000000);
    image.DrawLine(0, 0, 3, 3, RgbaColor(255, 255, 255, 255), 0);
    // Both end points belong to the line, which makes four pixels.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(image, i, i), 0xFFFEFEFEu) << i;
    EXPECT_EQ(PixelAt(image, 1, 0), 0u);

    image.DrawLine(3.7, 5, 1.2, 5, RgbaColor(255, 0, 0, 255), 0);  // fills (1, 5, 3, 1)
    EXPECT_EQ(PixelAt(image, 0, 5), 0u);
    // The horizontal line keeps the full 255, where the diagonal above lost one to the blend.
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(PixelAt(image, x, 5), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 4, 5), 0u);

    MemoryImage grey = MakeFilled(4, 4, 0xFF646464);
    grey.DrawLine(0, 3, 3, 0, RgbaColor(200, 200, 200, 255), 1);  // additive clamps at 255
    // 100 + 200 = 300 in each channel, held at 255.
    EXPECT_EQ(PixelAt(grey, 0, 3), 0xFFFFFFFFu);
    grey.DrawLine(-50, -50, 100, 100, RgbaColor(1, 2, 3, 255), 0);  // partly outside: clipped
    grey.DrawLineAA(0, 0, 3, 2, RgbaColor(255, 255, 255, 255), 0);
    // Index 16 is 4 * 4, just past the pixels; the two lines before this must not have reached it.
    EXPECT_EQ(grey.GetBits()[16], kPixelGuardWord);

    MemoryImage spans = MakeFilled(3, 1, 0x00000000);
    // Coverage c turns alpha 255 into 255·(c + 1) >> 8, so 128 gives 255·129 >> 8 = 128.
    const uint8_t coverage[3] = {0, 255, 128};
    const Span span{0, 0, 3};
    spans.FillSpansWithCoverage(&span, 1, RgbaColor(255, 255, 255, 255), 0, coverage, 0, 0, 3, 0);
    EXPECT_EQ(PixelAt(spans, 0, 0), 0u);             // coverage 0: a = 255·1 >> 8 = 0
    EXPECT_EQ(PixelAt(spans, 1, 0), 0xFFFEFEFEu);    // a = 255
    EXPECT_EQ(PixelAt(spans, 2, 0), 0x80FEFEFEu);    // a = 128 over transparent: weight 255
}
