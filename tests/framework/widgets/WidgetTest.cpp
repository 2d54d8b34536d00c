/*
 * Checks what a Widget does on its own, without a manager: its colour table, digit and text
 * drawing, and rectangle tests. Digit drawing is verified by reading pixels back from a small
 * image. Text drawing is verified through FakeFont, which logs each drawn run with its position
 * and colour and so makes the order of drawing visible too.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/memory/MemoryImage.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Setting index 5 in an empty table creates six entries. Reading past the end does not grow the
// table: GetColor answers opaque black, GetColorOr the caller's fallback. Rows of three values get
// alpha 255, rows of four carry their own.
TEST(Widget, ColorTableGrowsWithOpaqueBlack) {
    Widget w;
    w.SetColor(5, RgbaColor(1, 2, 3, 4));
    ASSERT_EQ(w.mColors.size(), 6u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(w.GetColor(i), RgbaColor(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(5), RgbaColor(1, 2, 3, 4));
    EXPECT_EQ(w.GetColor(9), RgbaColor(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(9, RgbaColor(255, 255, 255)), RgbaColor(255, 255, 255));
    EXPECT_EQ(w.GetColorOr(5, RgbaColor(255, 255, 255)), RgbaColor(1, 2, 3, 4));
    const int32_t table[2][3] = {{10, 20, 30}, {40, 50, 60}};
    w.SetColors(table, 2);  // replaces the whole table
    ASSERT_EQ(w.mColors.size(), 2u);
    EXPECT_EQ(w.GetColor(1), RgbaColor(40, 50, 60, 255));
    const int32_t rgba[1][4] = {{1, 1, 1, 7}};
    w.SetColorsRGBA(rgba, 1);
    EXPECT_EQ(w.mColors, (std::vector<RgbaColor>{RgbaColor(1, 1, 1, 7)}));
}

// The sign is not counted. INT32_MIN is the delicate case, since its magnitude 2147483648 does not
// fit an int32_t and cannot be found by plain negation.
TEST(Widget, DigitCountsCoverTheWholeIntRange) {
    Widget w;
    const struct {
        int32_t number;
        int32_t digits;
    } cases[] = {
        {0, 1},          {9, 1},          {10, 2},          {99, 2},
        {100, 3},        {1005, 4},       {999999999, 9},   {1000000000, 10},
        {INT32_MAX, 10}, {-1, 1},         {-10, 2},         {-1000000000, 10},
        {INT32_MIN, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(w.GetNumDigits(c.number), c.digits) << c.number;
}

// A strip of ten 3-pixel cells whose blue channel is 20 times the digit (blending may lose a
// unit, so reading rounds).
class DigitStrip : public ::testing::Test {
protected:
    DigitStrip() : strip(nullptr), target(nullptr) {
        std::vector<uint32_t> pixels(30);
        // Integer division gives three neighbouring pixels the same digit: pixels 21 to 23 yield
        // 7, stored as blue 140.
        for (int32_t i = 0; i < 30; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i / 3 * 20);
        strip.SetBits(pixels.data(), 30, 1, true);
        target.Create(80, 1);
    }
    // The digit drawn at each x, '.' where nothing was drawn.
    std::string Read() {
        // Alpha alone decides whether something was drawn, so the black cell of digit 0 still
        // reads as '0'. Adding 10 before dividing absorbs the lost unit: blue 139 gives 149 / 20 =
        // 7.
        std::string out;
        const uint32_t* bits = target.GetBits();
        for (int32_t x = 0; x < 80; ++x)
            out += (bits[x] >> 24) == 0 ? '.' : static_cast<char>('0' + ((bits[x] & 0xFF) + 10) / 20);
        while (!out.empty() && out.back() == '.') out.pop_back();
        return out;
    }

    MemoryImage strip;
    MemoryImage target;
    Widget widget;
};

TEST_F(DigitStrip, DrawsEachDigitFromItsCell) {
    Graphics g(&target);
    // Drawing starts at x = 2, and each digit advances by the cell width plus the spacing, 3 + 1,
    // so the cells begin at 2, 6, 10 and 14.
    widget.DrawDigitsFromStrip(&g, 1005, 2, 0, &strip, 1);
    EXPECT_EQ(Read(), "..111.000.000.555");
}

TEST_F(DigitStrip, ZeroIsOneCell) {
    Graphics g(&target);
    widget.DrawDigitsFromStrip(&g, 0, 0, 0, &strip, 0);
    EXPECT_EQ(Read(), "000");
}

TEST_F(DigitStrip, TenDigitAndNegativeNumbersShowTheirMagnitude) {
    Graphics g(&target);
    widget.DrawDigitsFromStrip(&g, INT32_MIN, 0, 0, &strip, 0);
    EXPECT_EQ(Read(), "222111444777444888333666444888");
    // Creating the image again empties it. Otherwise pixels of the ten-digit number would remain
    // behind the two digits of the next one.
    target.Create(80, 1);
    Graphics g2(&target);
    widget.DrawDigitsFromStrip(&g2, -42, 0, 0, &strip, 0);
    EXPECT_EQ(Read(), "444222");
}

// The fake font makes "abc" 18 wide, with 10 above the baseline and 2 below, so baseline 30 gives
// top 20 and height 12.
TEST(Widget, CenteredTextUsesTheContextFont) {
    Widget w;
    w.mWidth = 101;
    FakeFont font;
    Graphics g(nullptr);
    g.SetFont(&font);
    EXPECT_EQ(w.DrawCenteredText(&g, 30, u"abc"), IntRect(41, 20, 18, 12));  // (101 - 18) / 2
    g.SetColor(RgbaColor(1, 1, 1));
    const IntRect r = w.DrawCenteredTextShadowed(&g, 30, u"abc", RgbaColor(255, 0, 0),
                                                 RgbaColor(0, 0, 0), IntPoint{2, -3});
    // The result covers text and shadow together: the shadow's box starts at (43, 17), so the
    // union runs from 41 to 61 and from 17 to 32. The shadow is logged before the text, which must
    // lie on top, and the text colour stays set in the context.
    EXPECT_EQ(r, IntRect(41, 17, 20, 15));
    EXPECT_EQ(g.GetColor(), RgbaColor(255, 0, 0));
    ASSERT_EQ(font.mLog->size(), 3u);
    EXPECT_EQ((*font.mLog)[1].x, 43);
    EXPECT_EQ((*font.mLog)[1].y, 27);
    EXPECT_EQ((*font.mLog)[1].color, RgbaColor(0, 0, 0));
    Graphics noFont(nullptr);  // without a font nothing is drawn and nothing is measured
    EXPECT_EQ(w.DrawCenteredText(&noFont, 30, u"abc").width, 0);
}

TEST(Widget, TextHelpersTurnColourEscapesOnForTheCall) {
    Widget w;
    FakeFont font;
    MemoryImage image(nullptr);
    image.Create(200, 100);
    Graphics g(&image);
    g.SetFont(&font);
    g.mColorEscapes = false;
    g.SetColor(RgbaColor(9, 9, 9));
    // The escapes take no width: three letters of 6 make 18, and b starts at 6. The ^oldclr^
    // escape brings back the colour set before the call.
    EXPECT_EQ(w.WriteString(&g, u"a^FF0000^b^oldclr^c", 0, 10, 0, -1, true, 0, -1), 18);
    EXPECT_FALSE(g.mColorEscapes);
    ASSERT_EQ(font.mLog->size(), 3u);
    EXPECT_EQ((*font.mLog)[1].text, u"b");
    EXPECT_EQ((*font.mLog)[1].x, 6);
    EXPECT_EQ((*font.mLog)[1].color, RgbaColor(255, 0, 0));
    EXPECT_EQ((*font.mLog)[2].color, RgbaColor(9, 9, 9));

    // Two lines of two words in 60 pixels; the height is the baseline of the last line plus
    // the descent.
    font.mLog->clear();
    // At 6 per character, "aaaa bbbb" needs 54 and fits into 60, while adding " cc" would need 72.
    // The rectangle's height of 0 does not cut off lines.
    const int32_t height = w.DrawWrappedText(&g, IntRect(0, 0, 60, 0), u"aaaa bbbb cc", 20, -1);
    EXPECT_EQ(height, 10 + 20 + 2);
    ASSERT_EQ(font.mLog->size(), 2u);
    EXPECT_EQ((*font.mLog)[0].text, u"aaaa bbbb");
    EXPECT_EQ((*font.mLog)[1].text, u"cc");
    EXPECT_EQ((*font.mLog)[1].y, 30);
    EXPECT_EQ(w.MeasureWrappedHeight(&g, 60, u"aaaa bbbb cc", 20), height);
}

TEST(Widget, VisibilityAndResizeWithoutAParentJustMarkItself) {
    Widget w;
    w.Resize(1, 2, 3, 4);
    EXPECT_EQ(w.GetRect(), IntRect(1, 2, 3, 4));
    EXPECT_TRUE(w.mDirty);
    EXPECT_TRUE(w.Contains(1, 2));
    // The right and bottom edges are exclusive: x runs from 1 to 3 and y from 2 to 5, so x = 4 is
    // already outside.
    EXPECT_TRUE(w.Contains(3, 5));
    EXPECT_FALSE(w.Contains(4, 5));
    Widget empty;
    EXPECT_FALSE(w.Intersects(&empty));
    EXPECT_EQ(DefaultDialogInsets(), Insets(24, 24, 24, 24));
}

}  // namespace
