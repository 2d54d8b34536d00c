#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/StringConvert.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/Font.h"

namespace {

// A font that records what it is asked to draw. Letters are 10 wide, a space 5, 'i' 7, a
// caret 4, line breaks nothing; ascent 8, padding 1, height 12, line spacing 14.
class RecordingFont : public Font {
public:
    struct Drawn {
        std::string text;
        int32_t x, y;
        RgbaColor color;
    };
    std::vector<Drawn> drawn;

    RecordingFont() {
        mAscent = 8;
        mAscentPadding = 1;
        mHeight = 12;
        mLineSpacingOffset = 2;
    }
    int32_t StringWidth(const std::u16string& text) override {
        int32_t width = 0;
        for (char16_t c : text) width += c == u' ' ? 5 : c == u'i' ? 7 : c == u'^' ? 4 : c == u'\n' ? 0 : 10;
        return width;
    }
    void DrawString(Graphics*, int32_t x, int32_t y, const std::u16string& text, const RgbaColor& color,
                    const IntRect&) override {
        drawn.push_back({WStringToString(text), x, y, color});
    }
    Font* Duplicate() override { return new RecordingFont(*this); }

    std::string Texts() const {
        std::string out;
        for (const Drawn& d : drawn) out += (out.empty() ? "" : "|") + d.text;
        return out;
    }
};

class TextDrawingTest : public ::testing::Test {
protected:
    TextDrawingTest() : target(nullptr), g(&target) {
        target.Create(400, 300);
        g.ResetClip();
        g.SetFont(&font);
        g.SetColor(start);
    }

    int32_t Write(const std::u16string& text, int32_t justification = -1, bool draw = true, int32_t first = 0,
                  int32_t count = -1) {
        return g.WriteString(text, 100, 50, 10, justification, draw, first, count, -1);
    }

    const RgbaColor start{10, 20, 30, 200};
    MemoryImage target;
    Graphics g;
    RecordingFont font;
};

TEST_F(TextDrawingTest, ColourEscapesChangeColourAndHaveNoWidth) {
    EXPECT_EQ(Write(u"a^FF0000^b^oldclr^c"), 30);
    ASSERT_EQ(font.Texts(), "a|b|c");
    EXPECT_EQ(font.drawn[0].x, 100);
    EXPECT_EQ(font.drawn[0].color, start);
    EXPECT_EQ(font.drawn[1].x, 110);
    EXPECT_EQ(font.drawn[1].color, RgbaColor(255, 0, 0, 200));  // alpha kept
    EXPECT_EQ(font.drawn[2].x, 120);
    EXPECT_EQ(font.drawn[2].color, start);
    EXPECT_EQ(font.drawn[2].y, 50);

    // Measuring draws nothing and leaves the colour alone.
    font.drawn.clear();
    g.SetColor(start);
    EXPECT_EQ(Write(u"a^FF0000^b", -1, false), 20);
    EXPECT_TRUE(font.drawn.empty());
    EXPECT_EQ(g.GetColor(), start);
}

TEST_F(TextDrawingTest, EscapeForms) {
    struct Case {
        std::u16string text;
        std::string drawn;
        int32_t width;
        RgbaColor last;
    };
    const Case cases[] = {
        {u"100^^", "100^", 34, {10, 20, 30, 200}},
        {u"x^12", "x", 10, {10, 20, 30, 200}},           // a cut-off escape ends the text
        {u"^aBcD09^z", "z", 10, {0xAB, 0xCD, 0x09, 200}},  // either letter case
        {u"^G0x0zZ^z", "z", 10, {0, 0, 0, 200}},           // other characters count as 0
        {u"^ok1234^z", "z", 10, {0, 0, 0, 200}},           // 'o' but not "oldclr": black
        {u"^FFFFFF!z", "z", 10, {255, 255, 255, 200}},     // the eighth character is not read
    };
    for (const Case& c : cases) {
        font.drawn.clear();
        g.SetColor(start);
        EXPECT_EQ(Write(c.text), c.width) << WStringToString(c.text);
        EXPECT_EQ(font.Texts(), c.drawn) << WStringToString(c.text);
        ASSERT_FALSE(font.drawn.empty());
        EXPECT_EQ(font.drawn.back().color, c.last) << WStringToString(c.text);
    }

    font.drawn.clear();
    g.mColorEscapes = false;
    EXPECT_EQ(Write(u"^FF0000^"), 4 + 60 + 4);
    EXPECT_EQ(font.Texts(), "^FF0000^");
}

TEST_F(TextDrawingTest, JustificationAndRanges) {
    // "i" is 7 wide: centred in 10 it starts (10 - 7) / 2 = 1 to the right.
    Write(u"i", 0);
    Write(u"i", 1);
    Write(u"i", 5);
    Write(u"abcdef", 0);  // wider than the width: starts left of x
    ASSERT_EQ(font.drawn.size(), 4u);
    EXPECT_EQ(font.drawn[0].x, 101);
    EXPECT_EQ(font.drawn[1].x, 103);
    EXPECT_EQ(font.drawn[2].x, 100);
    EXPECT_EQ(font.drawn[3].x, 75);

    font.drawn.clear();
    EXPECT_EQ(Write(u"abcdef", -1, true, 2, 3), 30);
    EXPECT_EQ(Write(u"abcdef", -1, true, 4, 10), 20);
    EXPECT_EQ(Write(u"abcdef", -1, true, 1, -5), 50);
    EXPECT_EQ(font.Texts(), "cde|ef|bcdef");

    // The budget cuts a line, and a line it leaves empty is not drawn.
    font.drawn.clear();
    EXPECT_EQ(Graphics::WriteLineClamped(6, 5, 0, &g, u"abcdef", 0, 0, 0, -1, -1), 50);
    EXPECT_EQ(Graphics::WriteLineClamped(3, 5, 5, &g, u"abcdef", 0, 0, 0, -1, -1), -1);
    EXPECT_EQ(font.Texts(), "abcde");
}

// Wrapping into a rectangle at (0, 100): the first baseline lies at 100 + 8 - 1 = 107 and lines
// are 14 apart; the height is the last baseline offset plus the descent (4).
TEST_F(TextDrawingTest, WordWrapping) {
    struct Line {
        std::string text;
        int32_t y;
    };
    struct Case {
        std::u16string text;
        int32_t width;
        std::vector<Line> lines;
        int32_t height;
        int32_t widest;
    };
    const Case cases[] = {
        // Broken at the last space before the overflow; the spaces after it are skipped. A
        // line broken at a space measures up to the character that overflowed.
        {u"aaa bbb ccc", 75, {{"aaa bbb", 107}, {"ccc", 121}}, 25, 80},
        {u"aaa bbb  ccc", 75, {{"aaa bbb ", 107}, {"ccc", 121}}, 25, 85},
        {u"aaa bbb   ccc", 75, {{"aaa bbb  ", 107}, {"ccc", 121}}, 25, 80},  // the space overflows
        // A word wider than the rectangle breaks inside, at least one character a line.
        {u"abcdefgh", 35, {{"abc", 107}, {"def", 121}, {"gh", 135}}, 39, 30},
        {u"ab", 5, {{"a", 107}, {"b", 121}}, 25, 10},
        // A line feed breaks at once and keeps the spaces after it.
        {u"ab\n cd", 200, {{"ab", 107}, {" cd", 121}}, 25, 201},
        // A trailing line feed counts one more, empty, line.
        {u"ab", 200, {{"ab", 107}}, 11, 20},
        {u"ab\n", 200, {{"ab", 107}}, 25, 201},
        // Escapes take no room: this fits in 20.
        {u"a^FF0000^b", 20, {{"a^FF0000^b", 107}}, 11, 20},
        {u"", 50, {}, -3, 0},
    };
    for (const Case& c : cases) {
        font.drawn.clear();
        int32_t widest = -1;
        const int32_t height = g.DrawWrappedText(IntRect(0, 100, c.width, 0), c.text, -1, -1, &widest);
        const std::string name = WStringToString(c.text);
        EXPECT_EQ(height, c.height) << name;
        EXPECT_EQ(widest, c.widest) << name;
        std::string texts;
        for (const Line& line : c.lines) texts += (texts.empty() ? "" : "|") + line.text;
        std::string joined;
        for (const auto& d : font.drawn) joined += (joined.empty() ? "" : "|") + d.text;
        // Drawn runs of an escaped line are split at the escape.
        if (name == "a^FF0000^b") texts = "a|b";
        EXPECT_EQ(joined, texts) << name;
        for (size_t i = 0; i < c.lines.size() && i < font.drawn.size() && name != "a^FF0000^b"; ++i) {
            EXPECT_EQ(font.drawn[i].y, c.lines[i].y) << name << " line " << i;
        }
        EXPECT_EQ(g.GetColor(), start) << name;
        EXPECT_EQ(g.MeasureWrappedHeight(c.width, c.text, -1), c.height) << name;
    }
}

TEST_F(TextDrawingTest, WrappedLinesAreJustifiedAndKeepTheirStartingColour) {
    // The colour of an escape carries into the next line; an opaque white start colour
    // survives "oldclr" although its alpha byte is cleared.
    g.SetColor(RgbaColor(255, 255, 255, 255));
    g.DrawWrappedText(IntRect(0, 0, 35, 0), u"^00FF00^ab cd^oldclr^e", 20, 0);
    ASSERT_EQ(font.Texts(), "ab|cd|e");
    EXPECT_EQ(font.drawn[0].color, RgbaColor(0, 255, 0, 255));
    EXPECT_EQ(font.drawn[1].color, RgbaColor(0, 255, 0, 255));
    EXPECT_EQ(font.drawn[2].color, RgbaColor(255, 255, 255, 255));
    EXPECT_EQ(font.drawn[0].x, 7);  // (35 - 20) / 2
    // "cd" and "e" make the second line, 30 wide.
    EXPECT_EQ(font.drawn[1].x, 2);
    EXPECT_EQ(font.drawn[2].x, 22);
    EXPECT_EQ(font.drawn[2].y, 27);
    EXPECT_EQ(g.GetColor(), RgbaColor(255, 255, 255, 255));
}

TEST_F(TextDrawingTest, BudgetLimitsTheCharactersDrawn) {
    int32_t height = g.DrawWrappedText(IntRect(0, 0, 1000, 0), u"abcdefgh", -1, -1, nullptr, 5);
    EXPECT_EQ(font.Texts(), "abcde");
    EXPECT_EQ(height, 11);

    // Lines broken at spaces go on past the budget; the last line, left empty, ends the text.
    font.drawn.clear();
    height = g.DrawWrappedText(IntRect(0, 0, 75, 0), u"aaa bbb ccc ddd eee", -1, -1, nullptr, 5);
    EXPECT_EQ(font.Texts(), "aaa b");
    EXPECT_EQ(height, 7 + 14 + 4);

    // A line broken inside a word that the budget leaves empty ends the text at once.
    font.drawn.clear();
    height = g.DrawWrappedText(IntRect(0, 0, 35, 0), u"abcdefgh", -1, -1, nullptr, 2);
    EXPECT_EQ(font.Texts(), "ab");
    EXPECT_EQ(height, 7 + 14 - 14 + 4);
}

TEST_F(TextDrawingTest, LinesOutsideTheClipAreSkippedButTakeTheirRoom) {
    g.IntersectClip(0, 115, 400, 10);
    const int32_t height =
        g.DrawWrappedText(IntRect(0, 100, 75, 0), u"aaa bbb ccc ddd eee fff ggg hhh iii", -1, -1);
    // Baselines 107 (above the clip), 121 (inside), 135 (below, but within a line spacing of
    // the clip's bottom), 149 (beyond), 163 (the last line, drawn without a test).
    ASSERT_EQ(font.Texts(), "ccc ddd|eee fff|iii");
    EXPECT_EQ(font.drawn[0].y, 121);
    EXPECT_EQ(font.drawn[1].y, 135);
    EXPECT_EQ(font.drawn[2].y, 163);
    EXPECT_EQ(height, 7 + 4 * 14 + 4);

    // Lines broken inside a word are drawn wherever they lie.
    font.drawn.clear();
    g.DrawWrappedText(IntRect(0, 0, 35, 0), u"abcdefgh", -1, -1);
    EXPECT_EQ(font.Texts(), "abc|def|gh");
}

TEST_F(TextDrawingTest, StringWrappedFromABaselineAndLineOffset) {
    g.DrawStringWrapped(u"aaa bbb ccc", 5, 40, 75, 20, -1);
    ASSERT_EQ(font.Texts(), "aaa bbb|ccc");
    EXPECT_EQ(font.drawn[0].y, 40);
    EXPECT_EQ(font.drawn[1].y, 60);
    EXPECT_EQ(font.drawn[0].x, 5);

    // A line offset starts the first line further right and returns the last line's width.
    font.drawn.clear();
    int32_t offset = 50;
    g.DrawWrappedText(IntRect(0, 0, 75, 0), u"ab cd", -1, -1, nullptr, -1, &offset);
    ASSERT_EQ(font.Texts(), "ab|cd");
    EXPECT_EQ(font.drawn[0].x, 50);
    EXPECT_EQ(font.drawn[1].x, 0);
    EXPECT_EQ(offset, 20);
}

}  // namespace
