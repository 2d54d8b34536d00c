// Game helpers: whole files, image loading with its warning, quad drawing coordinates,
// short texts and the minigame result mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

namespace {

// Records the triangles a drawing context sends to its target.
class TriangleTarget : public Image {
public:
    // The quads drawn below reach at most x 30 and y 50, so they lie wholly inside this 64 x 64
    // target.
    TriangleTarget() {
        mWidth = 64;
        mHeight = 64;
    }
    void BlitTriangles(Image*, const TriVertex* vertices, int32_t triangleCount, const IntRect&,
                       const RgbaColor&, int32_t drawMode, float, float, bool) override {
        // The vertices are copied because the pointer belongs to the caller. Three make a
        // triangle, so two triangles give 6 entries, and a later call replaces what an earlier one
        // left.
        this->vertices.assign(vertices, vertices + 3 * triangleCount);
        this->drawMode = drawMode;
    }
    std::vector<TriVertex> vertices;
    // No test draws with mode -1, so a draw that never arrives here fails the comparison with 5.
    int32_t drawMode = -1;
};

// Corners run top-left, top-right, bottom-right, bottom-left with y growing downwards; the corner
// indices and the u and v tables below rely on this order.
const QuadPoint kQuad[4] = {{10, 20}, {30, 20}, {30, 50}, {10, 50}};
// All four differ, so a vertex that takes its neighbour's colour fails the comparison.
const RgbaColor kColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                               {1, 2, 3, 4}};

TEST(GameUtilsTest, DrawImageQuadMapsACellOntoTwoTriangles) {
    Image strip;
    strip.mWidth = 16;
    strip.mHeight = 64;
    // Four rows cut the 64 pixel height into cells of 16. Cell 2 covers y 32 to 48, which gives v
    // from 32/64 = 0.5 to 48/64 = 0.75.
    SetImageCellCount(&strip, 4);
    struct Case {
        bool flipX, flipY;
        float left, right, top, bottom;  // texture coordinates of the top-left corner's row
    } cases[] = {
        {false, false, 0.0f, 1.0f, 0.5f, 0.75f},
        {true, false, 1.0f, 0.0f, 0.5f, 0.75f},
        {false, true, 0.0f, 1.0f, 0.75f, 0.5f},
        {true, true, 1.0f, 0.0f, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.flipX << c.flipY);
        TriangleTarget target;
        Graphics g(&target);
        // Switched on first, so that the check after the draw shows the call itself turns tinting
        // off.
        g.SetTintImages(true);
        // The last two arguments are the draw mode, handed on to the target unchanged, and the
        // cell index counted from zero.
        DrawImageQuad(&g, &strip, kQuad, kColours, c.flipX, c.flipY, 5, 2);
        EXPECT_FALSE(g.GetTintImages());
        EXPECT_EQ(target.drawMode, 5);
        // Must stop the test on failure, since the loop reads six vertices by index.
        ASSERT_EQ(target.vertices.size(), 6u);
        // Triangles (TL, TR, BR) and (BR, BL, TL); each corner keeps its own colour.
        const int corner[6] = {0, 1, 2, 2, 3, 0};
        // A flip swaps texture coordinates only and leaves positions alone: with flipX the
        // top-left corner gets u = 1 and the top-right u = 0.
        const float us[4] = {c.left, c.right, c.right, c.left};
        const float vs[4] = {c.top, c.top, c.bottom, c.bottom};
        for (int i = 0; i < 6; ++i) {
            const TriVertex& v = target.vertices[static_cast<size_t>(i)];
            EXPECT_EQ(v.x, kQuad[corner[i]].x);
            EXPECT_EQ(v.y, kQuad[corner[i]].y);
            EXPECT_FLOAT_EQ(v.u, us[corner[i]]);
            EXPECT_FLOAT_EQ(v.v, vs[corner[i]]);
            EXPECT_EQ(v.color, kColours[corner[i]].ToArgb());
        }
    }
}

TEST(GameUtilsTest, DrawImageQuadPartTakesAPixelRectangle) {
    Image picture;
    picture.mWidth = 200;
    picture.mHeight = 100;
    TriangleTarget target;
    Graphics g(&target);
    // The rectangle is left, top, right, bottom, not a width and height: u runs from 50/200 = 0.25
    // to 150/200 = 0.75, and v from 25/100 to 100/100.
    DrawImageQuadPart(&g, &picture, kQuad, kColours, false, false, 0, 50, 25, 150, 100);
    ASSERT_EQ(target.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(target.vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(target.vertices[0].v, 0.25f);
    EXPECT_FLOAT_EQ(target.vertices[2].u, 0.75f);
    EXPECT_FLOAT_EQ(target.vertices[2].v, 1.0f);
}

TEST(GameUtilsTest, CellCountBelowOneCountsAsOne) {
    Image image;
    EXPECT_EQ(SetImageCellCount(&image, 0)->mNumRows, 1);
    EXPECT_EQ(SetImageCellCount(&image, -3)->mNumRows, 1);
    EXPECT_EQ(SetImageCellCount(&image, 7)->mNumRows, 7);
    // A null image comes back as null instead of being written to.
    EXPECT_EQ(SetImageCellCount(static_cast<Image*>(nullptr), 7), nullptr);
}

TEST(GameUtilsTest, LoadImageOrWarnLoadsWithoutExtensionAndWarnsOnce) {
    FakeGuiServices services;
    // The key has no extension although the request below ends in .tga: the loader is asked for
    // the shortened path.
    services.images["data\\objects\\cook\\idle0"] = {8, 16};
    // The caller owns the returned image, so the test puts it in a unique_ptr.
    std::unique_ptr<MemoryImage> image(LoadImageOrWarn("data\\objects\\cook\\idle0.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mNumRows, 1);
    EXPECT_NE(image->mTextureFlags & kGameImageTextureFlag, 0);
    EXPECT_TRUE(services.messages.empty());

    EXPECT_EQ(LoadImageOrWarn("data\\missing.tga"), nullptr);
    ASSERT_EQ(services.messages.size(), 1u);
    // The warning shows the path as requested, extension included.
    EXPECT_EQ(services.messages[0].text, "image\ndata\\missing.tga\nnot found!");
    EXPECT_EQ(services.messages[0].caption, "Error");

    // An empty path gives null quietly; the count of 1 is still the earlier warning.
    EXPECT_EQ(LoadImageOrWarn(""), nullptr);
    EXPECT_EQ(services.messages.size(), 1u);
    // A dot in a folder name is not an extension.
    LoadImageOrWarn("data\\v1.2\\pic");
    EXPECT_EQ(services.loadedPaths.back(), "data\\v1.2\\pic");
}

TEST(GameUtilsTest, ReadWholeFileAndFileExists) {
    TempDir dir;
    // The explicit length keeps the bytes after the embedded zero; without it the string would end
    // at "abc".
    const std::string full = dir.WriteFile("data/some.bin", std::string("abc\0def", 7));
    dir.WriteFile("data/empty.bin", "");
    // Backslashes and a different letter case must still find the file written as data/some.bin.
    EXPECT_TRUE(FileExists(dir.Str() + "\\DATA\\some.bin"));
    EXPECT_FALSE(FileExists(dir.Str() + "/data/none.bin"));

    std::unique_ptr<uint8_t[]> buffer;
    ASSERT_EQ(ReadWholeFile(full, buffer), 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.get()), 7), std::string("abc\0def", 7));

    // The buffer still holds the 7 bytes read above, which the next check depends on. Both
    // failures return 0, but only the empty file resets the buffer to null.
    EXPECT_EQ(ReadWholeFile(dir.Str() + "/data/none.bin", buffer), 0);
    EXPECT_NE(buffer, nullptr) << "a file that cannot be opened leaves the buffer alone";
    EXPECT_EQ(ReadWholeFile(dir.Str() + "/data/empty.bin", buffer), 0);
    EXPECT_EQ(buffer, nullptr);
}

TEST(GameUtilsTest, ShortTextIsCut) {
    EXPECT_EQ(FormatShortText("%d-%s", 12, "ab"), "12-ab");
    const std::string longPath(300, 'x');
    EXPECT_EQ(FormatShortText("%s", longPath.c_str()).size(), 127u);
    // Each byte becomes one character with no UTF-8 decoding, so the two bytes of é turn into two
    // characters.
    EXPECT_EQ(CStringToAppString("hé"), AppString(u"h\u00c3\u00a9"));
}

TEST(GameUtilsTest, MinigameResultMapping) {
    // Paired by index with the results below: 1 becomes 0 and 3 becomes 4, while the other values
    // pass through.
    const int32_t in[] = {-1, 0, 1, 2, 3, 4, 5};
    const int32_t out[] = {-1, 0, 0, 2, 4, 4, 5};
    for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(AdjustMinigameResult(in[i]), out[i]);
}

}  // namespace
