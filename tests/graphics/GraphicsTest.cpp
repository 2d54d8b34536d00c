/*
 * Checks how a drawing context turns its calls into operations on its target image. Most tests
 * draw to a RecordingImage and compare the operations it lists, so they see the rectangles after
 * translation, scaling and clipping and which blit was chosen. A few draw to a MemoryImage and
 * read pixels back, to show the effect on real memory. Tests clear the list between steps or look
 * at its last entry, because it keeps growing as long as the target lives.
 */
#include <gtest/gtest.h>

#include "graphics/context/Graphics.h"
#include "graphics/context/Transform2D.h"
#include "graphics/text/Font.h"
#include "tests/graphics/ImageFixtures.h"

namespace {

// Sets only the size and the cell grid and gives the image no pixels. That is enough here because
// RecordingImage ignores the source pointer its blits receive.
Image MakeSource(int32_t w, int32_t h, int32_t cols = 1, int32_t rows = 1) {
    Image image;
    image.mWidth = w;
    image.mHeight = h;
    image.mNumCols = cols;
    image.mNumRows = rows;
    return image;
}

}  // namespace

// With no target the clip rectangle is empty, and each call has to return without touching an
// image. No font is set either, so text measures 0.
TEST(Graphics, ContextOnNoImageDrawsNothing) {
    Graphics g(nullptr);
    Image src = MakeSource(4, 4);
    g.SetColor(RgbaColor(255, 0, 0, 255));
    g.FillRect(0, 0, 10, 10);
    g.DrawImage(&src, 0, 0);
    g.DrawImageRotated(&src, 0, 0, 2, 2, 1.0);
    g.DrawString(u"abc", 0, 0);
    EXPECT_EQ(g.StringWidth(u"abc"), 0);
    EXPECT_EQ(g.mClipRect, IntRect(0, 0, 0, 0));
}

TEST(Graphics, StatePushPopTranslationAndClip) {
    RecordingImage target(100, 80);
    Graphics g(&target);
    EXPECT_EQ(g.mClipRect, IntRect(0, 0, 100, 80));
    EXPECT_EQ(g.GetColor(), RgbaColor(0, 0, 0, 255));
    g.PopState();  // nothing pushed: unchanged
    EXPECT_EQ(g.mClipRect, IntRect(0, 0, 100, 80));

    g.PushState();
    g.Translate(10, 5);
    // Moved by the translation, (0, 0, 50, 50) becomes (10, 5, 50, 50). That lies wholly inside
    // the 100 x 80 target, so the intersection cuts nothing off.
    g.IntersectClip(0, 0, 50, 50);  // in translated coordinates
    EXPECT_EQ(g.mClipRect, IntRect(10, 5, 50, 50));
    // Alpha comes first in this call but last in RgbaColor, so 128 ends up as the fourth
    // component.
    g.SetColorARGB(128, 1, 2, 3);
    EXPECT_EQ(g.GetColor(), RgbaColor(1, 2, 3, 128));
    g.SetDrawMode(1);
    // Copied before the pop, so the copy must hold its own translation, clip and draw mode. The
    // checks after g.PopState() rely on the copy still having draw mode 1.
    Graphics copy(g);
    EXPECT_EQ(copy.mTransX, 10);
    EXPECT_EQ(copy.mClipRect, IntRect(10, 5, 50, 50));
    g.PopState();
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.mClipRect, IntRect(0, 0, 100, 80));
    EXPECT_EQ(g.GetDrawMode(), 0);
    // The caller owns the context Create returns, hence the unique_ptr. It takes over the draw
    // mode of the context it was made from.
    std::unique_ptr<Graphics> made(copy.Create());
    EXPECT_EQ(made->GetDrawMode(), 1);
    // The reset goes back to the whole target and is not shifted by the copy's translation of (10,
    // 5).
    copy.ResetClip();
    EXPECT_EQ(copy.mClipRect, IntRect(0, 0, 100, 80));
}

TEST(Graphics, FillAndOutlineRectangles) {
    RecordingImage target(20, 20);
    Graphics g(&target);
    g.SetColor(RgbaColor(9, 9, 9, 0));
    g.FillRect(0, 0, 5, 5);
    g.DrawRect(0, 0, 5, 5);
    EXPECT_TRUE(target.calls.empty());  // alpha 0 draws nothing

    g.SetColor(RgbaColor(9, 9, 9, 255));
    g.Translate(2, 3);
    // Translated by (2, 3) the rectangle runs from (-8, -7) to (7, 8). Cutting it at the target's
    // origin leaves 7 x 8 pixels.
    g.FillRect(-10, -10, 15, 15);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].rect, IntRect(0, 0, 7, 8));

    target.calls.clear();
    g.DrawRect(0, 0, 10, 5);  // outline 11 x 6 inside the clip: one call
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "DrawRect");
    EXPECT_EQ(target.calls[0].rect, IntRect(2, 3, 10, 5));

    target.calls.clear();
    g.DrawRect(10, 0, 10, 5);  // crosses the right edge: four clipped fills
    ASSERT_EQ(target.calls.size(), 3u);  // the right side lies wholly outside
    // The outline starts at x = 12 and is 11 wide, so 8 columns remain before the edge at 20. The
    // bottom row is at 3 + 5 = 8. The left side fills only the 4 rows between top and bottom, so
    // no corner is painted twice. The right side would be at x = 22.
    EXPECT_EQ(target.calls[0].rect, IntRect(12, 3, 8, 1));
    EXPECT_EQ(target.calls[1].rect, IntRect(12, 8, 8, 1));
    EXPECT_EQ(target.calls[2].rect, IntRect(12, 4, 1, 4));

    MemoryImage pixels = MakeFilled(12, 7, 0xFF000000);
    Graphics onPixels(&pixels);
    onPixels.SetColor(RgbaColor(255, 255, 255, 255));
    onPixels.DrawRect(0, 0, 10, 5);
    int lit = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) lit += PixelAt(pixels, x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(lit, 2 * 11 + 2 * 4);  // an 11 x 6 outline
    // The outline includes column x + width and row y + height, so its last corner is (10, 5) and
    // not (9, 4).
    EXPECT_EQ(PixelAt(pixels, 10, 5), 0xFFFFFFFFu);

    target.calls.clear();
    g.FillRect3D(0, 0, 4, 4);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "FillRect3D");
}

// An image drawn across each edge of the clip rectangle keeps the part inside, with the source
// rectangle moved by what was cut.
TEST(Graphics, DrawImageClipsAtEveryEdge) {
    // The position at which an 8 x 6 image is drawn, the part of the target that should receive
    // pixels, and the part of the source they come from.
    struct Case {
        int32_t x, y;
        IntRect dest, src;
    };
    // The clip set in the loop covers x from 5 up to 40 and y from 5 up to 30. Drawn at x = 2, the
    // image loses 3 columns, so the target part starts at 5, the source part at 3, and both are 5
    // wide. Cuts on the right or at the bottom only shorten the rectangles: at y = 27, 3 of 6 rows
    // remain and the source still starts at 0.
    const Case cases[] = {
        {10, 10, {10, 10, 8, 6}, {0, 0, 8, 6}},  // inside
        {2, 10, {5, 10, 5, 6}, {3, 0, 5, 6}},    // left
        {36, 10, {36, 10, 4, 6}, {0, 0, 4, 6}},  // right
        {10, 1, {10, 5, 8, 2}, {0, 4, 8, 2}},    // top
        {10, 27, {10, 27, 8, 3}, {0, 0, 8, 3}},  // bottom
        {1, 1, {5, 5, 4, 2}, {4, 4, 4, 2}},      // corner
    };
    for (const Case& c : cases) {
        RecordingImage target(50, 50);
        Graphics g(&target);
        g.IntersectClip(5, 5, 35, 25);
        Image src = MakeSource(8, 6);
        g.DrawImage(&src, c.x, c.y);
        // Stops the test here if nothing was recorded, since the next lines index calls[0].
        ASSERT_EQ(target.calls.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(target.calls[0].rect, c.dest) << c.x << "," << c.y;
        EXPECT_EQ(target.calls[0].srcRect, c.src) << c.x << "," << c.y;
        target.calls.clear();
        g.DrawImage(&src, 41, 0);  // wholly outside
        // The position is inside the clip, but source rows 4 to 7 are asked of an image with 6
        // rows, so the call is refused.
        g.DrawImagePart(&src, 10, 10, IntRect(4, 4, 4, 4));  // reaches past the bottom edge
        EXPECT_TRUE(target.calls.empty());
    }
}

TEST(Graphics, BadSourceRectanglesDrawNothing) {
    RecordingImage target(50, 50);
    Graphics g(&target);
    Image src = MakeSource(8, 8);
    // In turn: negative x, negative y, zero width, negative height, and a right edge at 6 + 4 = 10
    // in an image 8 wide. Some of these overlap the source, yet they must be dropped whole and not
    // trimmed to the valid part.
    const IntRect bad[] = {{-1, 0, 4, 4}, {0, -2, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}, {6, 0, 4, 4}};
    Transform2D t;
    for (const IntRect& r : bad) {
        g.DrawImagePart(&src, 0, 0, r);
        g.DrawImagePartMirrored(&src, 0, 0, r, true);
        g.DrawImagePartStretched(&src, IntRect(0, 0, 20, 20), r);
        g.DrawImagePartAtFloat(&src, 0, 0, r);
        g.DrawImageRotated(&src, 0, 0, 1, 1, 0.5, &r);
        g.DrawImagePartMatrix(&src, Matrix3(), r, 0, 0);
        g.DrawImagePartTransformed(&src, t, r, 0, 0);
    }
    EXPECT_TRUE(target.calls.empty());

    // Through to real pixels: a negative origin would read before the source's first pixel.
    MemoryImage pixels = MakeFilled(4, 4, 0xFF000000);
    MemoryImage source = MakeFilled(4, 4, 0xFFFFFFFF);
    Graphics onPixels(&pixels);
    onPixels.DrawImagePart(&source, 0, 0, IntRect(-2, -2, 3, 3));
    EXPECT_EQ(PixelAt(pixels, 0, 0), 0xFF000000u);
}

TEST(Graphics, TintScaleCellsAndNineGrid) {
    RecordingImage target(100, 100);
    Graphics g(&target);
    // Cells are 40 / 4 by 30 / 3, so 10 x 10 pixels. Index 6 counts along the rows: 6 = 1 * 4 + 2,
    // which gives the source origin (20, 10).
    Image sheet = MakeSource(40, 30, 4, 3);
    g.SetColor(RgbaColor(10, 20, 30, 40));
    g.DrawImageCellByIndex(&sheet, 0, 0, 6);  // column 2 of row 1
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].srcRect, IntRect(20, 10, 10, 10));
    EXPECT_EQ(target.calls[0].color, gWhiteColor);  // tinting off
    g.SetTintImages(true);
    g.DrawImageCell(&sheet, 0, 0, 0, 0);
    EXPECT_EQ(target.calls.back().color, RgbaColor(10, 20, 30, 40));
    const size_t before = target.calls.size();
    // Columns and rows count from 0 here, so row 3 of a 3-row sheet is already out of range, as
    // are a negative column and a negative index.
    g.DrawImageCell(&sheet, 0, 0, -1, 0);
    g.DrawImageCell(&sheet, 0, 0, 0, 3);
    g.DrawImageCellByIndex(&sheet, 0, 0, -1);
    EXPECT_EQ(target.calls.size(), before);

    target.calls.clear();
    // The scale applies after the translation: x becomes (0 + 3) * 2 = 6, and the 5 x 3 part grows
    // to 10 x 6. A scaled context therefore needs a stretched blit where a plain one would do at
    // scale 1.
    g.mScaleX = g.mScaleY = 2;
    g.Translate(3, 0);
    g.DrawImagePart(&sheet, 0, 0, IntRect(0, 0, 5, 3));
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].op, "BlitStretched");
    EXPECT_EQ(target.calls[0].rect, IntRect(6, 0, 10, 6));

    RecordingImage grid(100, 100);
    Graphics n(&grid);
    Image nine = MakeSource(9, 9);
    // The 9 x 9 image splits into thirds of 3 pixels. Between the corners of a 20-pixel side 14
    // pixels remain, filled by four whole tiles and one cut to 2, hence 5 pieces along each side.
    n.DrawImageNineGrid(&nine, IntRect(10, 10, 20, 20));
    // 4 corners, 5 + 5 top and bottom, 5 + 5 left and right, 5 x 5 centre.
    ASSERT_EQ(grid.calls.size(), 49u);
    // The last tile in a row or column must be cut at the border instead of hanging over it, and
    // no piece may have zero width.
    for (const auto& call : grid.calls) {
        EXPECT_GE(call.rect.x, 10);
        EXPECT_LE(call.rect.x + call.rect.width, 30);
        EXPECT_GE(call.rect.y, 10);
        EXPECT_LE(call.rect.y + call.rect.height, 30);
        EXPECT_GT(call.rect.width, 0);
    }
    EXPECT_EQ(grid.calls[1].rect, IntRect(27, 10, 3, 3));  // top-right corner
}

TEST(Graphics, TransformedDrawingPicksItsPath) {
    RecordingImage target(200, 200);
    Graphics g(&target);
    Image src = MakeSource(20, 10);

    Transform2D move;
    // A pure translation needs no resampling matrix. The image is centred on the given point, so
    // half its size, 10 and 5, is taken off. The float form adds half a pixel, while the integer
    // form lands on 95 and 51.
    move.Translate(5, 6);
    g.DrawImageTransformedAtFloat(&src, move, 100, 50);
    ASSERT_EQ(target.calls.back().op, "BlitAtFloat");
    EXPECT_FLOAT_EQ(target.calls.back().x, 100 + 5 - 10 + 0.5f);
    EXPECT_FLOAT_EQ(target.calls.back().y, 50 + 6 - 5 + 0.5f);
    g.DrawImageTransformed(&src, move, 100, 50);
    EXPECT_EQ(target.calls.back().op, "Blit");
    EXPECT_EQ(target.calls.back().rect, IntRect(95, 51, 20, 10));

    Transform2D spin;
    // The translation before the rotation moves the turning centre: 10 - (-10) = 20. The one after
    // it moves the result, giving x = 100 + 30 - 20 + 0.5. The angle 0.25 is exact in binary, so
    // passing from float to double does not change it.
    spin.Translate(-10, -5);
    spin.Rotate(0.25f);
    spin.Translate(30, 40);
    g.DrawImageTransformedAtFloat(&src, spin, 100, 50);
    ASSERT_EQ(target.calls.back().op, "BlitRotated");
    EXPECT_FLOAT_EQ(target.calls.back().cx, 20);  // hw - first translation
    EXPECT_FLOAT_EQ(target.calls.back().x, 100 + 30 - 20 + 0.5f);
    EXPECT_DOUBLE_EQ(target.calls.back().angle, 0.25f);

    Transform2D mirror;
    mirror.Scale(-1, 1);
    g.DrawImageTransformed(&src, mirror, 100, 50);
    EXPECT_EQ(target.calls.back().op, "BlitMirrored");

    Transform2D grow;
    // The 20 x 10 image becomes 40 x 30 and stays centred on (100, 50), so its corner is at (100 -
    // 20, 50 - 15).
    grow.Scale(2, 3);
    g.DrawImageTransformed(&src, grow, 100, 50);
    EXPECT_EQ(target.calls.back().op, "BlitStretched");
    EXPECT_EQ(target.calls.back().rect, IntRect(80, 35, 40, 30));

    Transform2D complex;
    // Unlike the horizontal mirror above, a vertical flip has no blit of its own and falls through
    // to the general matrix path.
    complex.Scale(1, -1);
    g.DrawImageTransformed(&src, complex, 100, 50);
    EXPECT_EQ(target.calls.back().op, "BlitMatrix");

    TriVertex tri[3];
    g.SetBilinear(true);
    // The last argument counts triangles, not vertices, so 1 goes with the three entries of tri.
    g.DrawTrianglesTextured(&src, tri, 1);
    EXPECT_EQ(target.calls.back().op, "BlitTriangles");
    EXPECT_TRUE(target.calls.back().flag);
    // Without an image the triangles still go to the target, which fills them with their
    // vertex colours.
    const size_t before = target.calls.size();
    g.DrawTrianglesTextured(nullptr, tri, 1);
    ASSERT_EQ(target.calls.size(), before + 1);
    EXPECT_EQ(target.calls.back().op, "BlitTriangles");
}

TEST(Graphics, QuadOperationsGoToTheTarget3D) {
    RecordingImage target(100, 100);
    Graphics g(&target);
    Image sheet = MakeSource(40, 20, 4, 2);
    // Corners run top-left, top-right, bottom-right, bottom-left, with y growing downwards.
    const QuadPoint quad[4] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    // Cells count from 1 in this call, unlike DrawImageCell. Column 2 of 4 spans u from 0.25 to
    // 0.5, and row 1 of 2 spans v from 0 to 0.5.
    g.DrawImageCellQuad(&sheet, quad, 2, 1);
    ASSERT_EQ(target.calls.size(), 1u);
    // Refers into the recorder's list. Do not use it after the next drawing call, as adding an
    // entry may move the list.
    const auto& v = target.calls[0].vertices;
    EXPECT_EQ(target.calls[0].count, 2);
    // Bottom-left, top-left, bottom-right, top-right; y negated.
    EXPECT_FLOAT_EQ(v[0].y, -5);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[1].v, 0);
    // Two whole triangles: bottom-left, top-left, bottom-right, then bottom-right, top-left,
    // top-right.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[3].y, -5);
    EXPECT_FLOAT_EQ(v[4].y, 0);
    EXPECT_FLOAT_EQ(v[4].x, 0);
    EXPECT_FLOAT_EQ(v[5].x, 10);
    EXPECT_FLOAT_EQ(v[5].u, 0.5f);
    EXPECT_FLOAT_EQ(v[5].v, 0);

    // Half the quad is drawn: the bottom-right corner moves from x = 10 to x = 5.
    g.DrawImageQuadFraction(&sheet, quad, 0.5f);
    EXPECT_FLOAT_EQ(target.calls.back().vertices[2].x, 5);

    // A memory image target draws nothing for them.
    MemoryImage pixels = MakeFilled(4, 4, 0xFF000000);
    Graphics onPixels(&pixels);
    onPixels.SetColor(RgbaColor(255, 255, 255, 255));
    onPixels.DrawImageCellQuad(&pixels, quad, 1, 1);
    onPixels.FillRect3D(0, 0, 4, 4);
    EXPECT_EQ(PixelAt(pixels, 0, 0), 0xFF000000u);
}

namespace {

// A font of fixed advance that counts draw calls instead of drawing, so the tests can tell that a
// context passed its text on to the font.
class FixedFont : public Font {
public:
    int32_t drawn = 0;
    int32_t StringWidth(const std::u16string& text) override { return 7 * static_cast<int32_t>(text.size()); }
    void DrawString(Graphics*, int32_t, int32_t, const std::u16string&, const RgbaColor&,
                    const IntRect&) override {
        ++drawn;
    }
    // The caller owns the copy. It is copy-constructed, so the metrics set on the original come
    // along.
    Font* Duplicate() override { return new FixedFont(*this); }
};

}  // namespace

TEST(Graphics, TextGoesThroughTheFont) {
    RecordingImage target(10, 10);
    Graphics g(&target);
    FixedFont font;
    font.mHeight = 12;
    font.mAscent = 9;
    g.SetFont(&font);
    g.DrawString(u"hey", 0, 0);
    EXPECT_EQ(font.drawn, 1);
    EXPECT_EQ(g.StringWidth(u"hey"), 21);
    // FixedFont overrides neither of the next two methods, so the base class answers them: 7 for
    // one more character, and height less ascent, 12 - 9 = 3.
    EXPECT_EQ(font.CharWidthAfter(u'x', u'y'), 7);
    EXPECT_EQ(font.GetDescent(), 3);
    std::unique_ptr<Font> copy(font.Duplicate());
    EXPECT_EQ(copy->GetHeight(), 12);
}
