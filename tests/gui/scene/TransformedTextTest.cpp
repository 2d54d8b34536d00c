// Text through a transform with an image font made here: glyph placement, colour escapes,
// justification, ranges, word wrapping and the height a wrapped text uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/context/Graphics.h"
#include "graphics/text/ImageFont.h"
#include "gui/scene/TransformedDrawing.h"
#include "raster/TriangleStrip.h"
#include "tests/graphics/ImageFontFixture.h"

namespace {

// White 4 × 8 glyphs 'a', 'b' and '^', advancing 5; the space advances 5 and shows nothing.
// Ascent 8, height 10, so lines are 10 apart and the descent is 2.
const char16_t* const kFont =
    u"SetDefaultPointSize 16;\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetPointSize Main 16; LayerSetAscent Main 8; LayerSetHeight Main 10;\n"
    u"LayerSetImageMap Main ('a' 'b' '^' ' ') ((0 0 4 8) (4 0 4 8) (8 0 4 8) (12 0 4 8));\n"
    u"LayerSetCharWidths Main ('a' 'b' '^' ' ') (5 5 5 5);\n";

class TransformedText : public ::testing::Test {
protected:
    void SetUp() override {
        InitSpanFunctionTable();
        files.WriteStrip("glyphs.png", 16, 8, {{0, 0, 12, 8, 0xFFFFFFFFu}});
        font = std::make_unique<ImageFont>(static_cast<GraphicsHost*>(nullptr), files.WriteDescriptor("font.txt", kFont));
        ASSERT_TRUE(font->IsLoaded());
        g.SetFont(font.get());
        g.SetColor(RgbaColor(255, 0, 0, 255));
    }

    ImageFontFiles files;
    std::unique_ptr<ImageFont> font;
    MemoryImage target = MakeBlackTarget(120, 60);
    Graphics g{&target};
    Matrix3 identity;
};

TEST_F(TransformedText, GlyphsSitOnTheBaselineInTheCurrentColour) {
    DrawStringTransformed(g, u"ab", identity, 10, 10);
    // Glyph tops at baseline − ascent = 2; 'b' starts 5 after 'a'.
    EXPECT_EQ(RowLetters(target, 5, 8, 20), "..RRRR.RRRR.");
    EXPECT_EQ(RowLetters(target, 1, 8, 20), "............");
    EXPECT_EQ(RowLetters(target, 9, 8, 20), "..RRRR.RRRR.");
    EXPECT_EQ(RowLetters(target, 10, 8, 20), "............");
    EXPECT_FALSE(g.GetTintImages()) << "tinting restored";
}

TEST_F(TransformedText, TransformMovesAndScalesEveryGlyph) {
    Matrix3 m;
    m.Scale(2, 2);
    m.Translate(30, 5);
    DrawStringTransformed(g, u"a", m, 0, 8);
    // The 4 × 8 glyph becomes 8 × 16, centred where its centre (1.5, 3.5) maps: (33, 12).
    const std::string row = RowLetters(target, 12, 20, 50);
    EXPECT_EQ(std::count(row.begin(), row.end(), 'R'), 8) << row;
    EXPECT_EQ(row[33 - 20], 'R');
    int column = 0;
    for (int y = 0; y < 40; ++y) column += RowLetters(target, y, 33, 34) == "R";
    EXPECT_EQ(column, 16);
}

TEST_F(TransformedText, ColourEscapes) {
    g.SetColor(RgbaColor(255, 0, 0, 255));
    // Green for the two letters, with the current alpha; the colour stays after the call.
    EXPECT_EQ(WriteStringTransformed(g, u"^00FF00^ab", identity, 0, 10, 100, -1, true, 0, -1, -1), 10);
    EXPECT_EQ(RowLetters(target, 5, 0, 10), "GGGG.GGGG.");
    EXPECT_EQ(g.GetColor(), RgbaColor(0, 255, 0, 255));

    // "^oldclr^" returns to the starting colour; "^^" is one caret, drawn.
    g.SetColor(RgbaColor(255, 0, 0, 255));
    EXPECT_EQ(WriteStringTransformed(g, u"^0000ff^a^oldclr^^^", identity, 0, 30, 100, -1, true, 0, -1, -1), 10);
    EXPECT_EQ(RowLetters(target, 25, 0, 10), "BBBB.RRRR.");

    // An escape too close to the end of the range ends the output there.
    EXPECT_EQ(WriteStringTransformed(g, u"ab^00FF", identity, 0, 50, 100, -1, false, 0, -1, -1), 10);
    EXPECT_EQ(WriteStringTransformed(g, u"a^00FF00^b", identity, 0, 50, 100, -1, false, 0, 5, -1), 5);
}

TEST_F(TransformedText, JustificationPlacesTheLineInTheBox) {
    // A 40-pixel line in a 100-pixel box: right-aligned 60 right of x, centred 30.
    WriteStringTransformed(g, u"aaaaaaaa", identity, 5, 10, 100, 1, true, 0, -1, -1);
    EXPECT_EQ(RowLetters(target, 5, 62, 70), "...RRRR.");
    WriteStringTransformed(g, u"aaaaaaaa", identity, 5, 30, 100, 0, true, 0, -1, -1);
    EXPECT_EQ(RowLetters(target, 25, 32, 40), "...RRRR.");
}

TEST_F(TransformedText, RangesAndBudgets) {
    EXPECT_EQ(WriteStringTransformed(g, u"aaaaa", identity, 0, 10, 0, -1, false, 1, 2, -1), 10);
    EXPECT_EQ(WriteStringTransformed(g, u"aaaaa", identity, 0, 10, 0, -1, false, 3, 9, -1), 10);
    EXPECT_EQ(WriteStringTransformed(g, u"aaaaa", identity, 0, 10, 0, -1, false, 9, 2, -1), 0);
    EXPECT_EQ(WriteStringRangeTransformed(g, u"aaaaa", identity, 0, 10, 0, -1, false, 2, 3, -1, 4), 10);
    EXPECT_EQ(WriteStringRangeTransformed(g, u"aaaaa", identity, 0, 10, 0, -1, false, 2, 3, -1, 2), -1);
}

TEST_F(TransformedText, WrappingBreaksAtSpacesOrWhereverItMust) {
    struct Case {
        const char16_t* text;
        int32_t width;
        int32_t height;
    };
    // Height = descent 2 + first baseline 8 + 10 a line − 10.
    for (const Case& c : {Case{u"ab", 100, 10}, Case{u"ab\n", 100, 20}, Case{u"ab\nab", 100, 20},
                          Case{u"aaaaaaaa", 12, 40}, Case{u"ab ab ab", 12, 30}, Case{u"abab", -5, 40}, Case{u"", 10, 0}})
        EXPECT_EQ(DrawWrappedTextTransformed(g, c.text, identity, 0, 0, c.width, -1, -1), c.height) << c.width;

    // Four lines of two glyphs, the first baseline at y + 8.
    MemoryImage fresh = MakeBlackTarget(40, 60);
    Graphics h(&fresh);
    h.SetFont(font.get());
    h.SetColor(RgbaColor(0, 0, 255, 255));
    EXPECT_EQ(DrawWrappedTextTransformed(h, u"aaaaaaaa", identity, 2, 3, 12, -1, -1), 40);
    for (int line = 0; line < 4; ++line) EXPECT_EQ(RowLetters(fresh, 3 + 10 * line + 4, 0, 14), "..BBBB.BBBB...") << line;
    EXPECT_EQ(RowLetters(fresh, 44, 0, 14), "..............");
    EXPECT_EQ(h.GetColor(), RgbaColor(0, 0, 255, 255));
}

TEST_F(TransformedText, EscapeColourCarriesIntoTheNextLines) {
    EXPECT_EQ(DrawWrappedTextTransformed(g, u"^00FF00^aa aa", identity, 0, 0, 12, -1, -1), 20);
    EXPECT_EQ(RowLetters(target, 4, 0, 10), "GGGG.GGGG.");
    EXPECT_EQ(RowLetters(target, 14, 0, 10), "GGGG.GGGG.");
    EXPECT_EQ(g.GetColor(), RgbaColor(255, 0, 0, 255)) << "the caller's colour comes back";
}

TEST_F(TransformedText, NoImageFontDrawsNothing) {
    g.SetFont(nullptr);
    EXPECT_EQ(DrawWrappedTextTransformed(g, u"ab", identity, 0, 0, 100, -1, -1), 0);
    DrawStringTransformed(g, u"ab", identity, 10, 10);
    EXPECT_EQ(RowLetters(target, 5, 0, 30), std::string(30, '.'));
}

}  // namespace
