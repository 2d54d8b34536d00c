#include "tests/graphics/D3DFixture.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DVertices.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "raster/TriVertex.h"

using namespace platform;

namespace {

class D3DDrawing : public D3DFixture {
protected:
    // Small textures, so that images split into pieces.
    void OpenWithTextureLimit(uint32_t side) {
        Direct3DProfile p;
        p.maxTextureWidth = p.maxTextureHeight = side;
        SetDirect3DProfile(p);
        ASSERT_TRUE(Open());
    }

    static uint32_t Background(int x, int y) { return 0xFF000000u | (x * 2) << 16 | (y * 2) << 8 | ((x + y) & 0xFF); }

    std::vector<uint32_t> BackgroundPixels() {
        std::vector<uint32_t> p(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p[y * kWidth + x] = Background(x, y);
        return p;
    }

    std::unique_ptr<MemoryImage> SoftwareTarget() {
        auto target = std::make_unique<MemoryImage>(app.get());
        const auto p = BackgroundPixels();
        target->SetBits(p.data(), kWidth, kHeight, true);
        return target;
    }

    void ExpectSame(MemoryImage& software, const std::vector<uint32_t>& frame) {
        const uint32_t* bits = software.GetBits();
        int differences = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            if ((bits[i] & 0xFFFFFF) != frame[i] && differences++ < 5)
                ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": software " << std::hex
                              << (bits[i] & 0xFFFFFF) << " device " << frame[i];
        EXPECT_EQ(differences, 0);
    }
};

uint32_t Sprite(int x, int y) {
    const int k = (x * 7 + y * 3) % 5;
    const uint32_t alpha = k == 0 ? 0 : (k == 1 ? 0x80 : (k == 2 ? 0x3C : 0xFF));
    return alpha << 24 | ((x * 9) & 0xFF) << 16 | ((y * 11) & 0xFF) << 8 | ((x * y) & 0xFF);
}

uint32_t Opaque(int x, int y) { return 0xFF000000u | Sprite(x, y); }

TEST_F(D3DDrawing, BlitsMatchTheSoftwarePathAcrossTexturePieces) {
    OpenWithTextureLimit(32);
    auto sprite = MakeImage(70, 50, &Sprite);
    auto opaque = MakeImage(45, 37, &Opaque);
    opaque->mTextureFlags = 8;  // as images from files: full colour, never R5G6B5
    struct Case {
        MemoryImage* image;
        IntRect src;
        int x, y, mode;
    } cases[] = {{sprite.get(), {0, 0, 70, 50}, 10, 7, 0},  {sprite.get(), {5, 3, 60, 40}, 40, 30, 0},
                 {opaque.get(), {0, 0, 45, 37}, 3, 50, 0},  {opaque.get(), {0, 0, 45, 37}, 70, 2, 1},
                 {sprite.get(), {33, 31, 30, 19}, -5, -4, 0}};
    for (const Case& c : cases) {
        PaintBackground(BackgroundPixels());
        auto software = SoftwareTarget();
        software->Blit(c.image, c.x, c.y, c.src, gWhiteColor, c.mode);
        Screen().Blit(c.image, c.x, c.y, c.src, gWhiteColor, c.mode);
        ExpectSame(*software, Frame());
    }
    EXPECT_GT(sprite->mTextureRecord->mPieces.size(), 4u);
    EXPECT_EQ(Renderer().mErrorString, "");
}

TEST_F(D3DDrawing, UntexturedDrawingSquaresTheColour) {
    ASSERT_TRUE(Open());
    PaintBackground(std::vector<uint32_t>(kWidth * kHeight, 0xFF000000));
    Screen().FillRect(IntRect(2, 2, 4, 3), RgbaColor(128, 128, 128), 0);
    Screen().FillRect(IntRect(10, 2, 4, 3), RgbaColor(255, 0, 0, 128), 0);
    Screen().DrawLine(0, 20, 10, 20, RgbaColor(255, 255, 255), 0);
    const auto f = Frame();
    EXPECT_EQ(f[2 * kWidth + 2], 0x404040u);
    EXPECT_EQ(f[4 * kWidth + 5], 0x404040u);
    EXPECT_EQ(f[5 * kWidth + 5], 0u);
    EXPECT_EQ(f[2 * kWidth + 10], 0x7F0000u);  // half of 255 over black
    EXPECT_EQ(f[20 * kWidth + 10], 0xFFFFFFu);  // the end pixel of a line is drawn
    EXPECT_EQ(f[20 * kWidth + 11], 0u);
}

TEST_F(D3DDrawing, RotatedBlitsStayInsideTheClipRectangle) {
    OpenWithTextureLimit(32);
    auto opaque = MakeImage(45, 37, &Opaque);
    PaintBackground(BackgroundPixels());
    const IntRect clip(20, 20, 40, 30);
    Screen().BlitRotated(opaque.get(), 30, 25, IntRect(0, 0, 45, 37), clip, gWhiteColor, 0, 0.4, 22, 18);
    const auto f = Frame();
    int inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool in = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
            if (!in)
                EXPECT_EQ(f[y * kWidth + x], Background(x, y) & 0xFFFFFF) << x << "," << y;
            else if (f[y * kWidth + x] != (Background(x, y) & 0xFFFFFF))
                ++inside;
        }
    EXPECT_GT(inside, 40 * 30 / 2);
}

TEST_F(D3DDrawing, TrianglesOverFourPiecesLeaveNoSeam) {
    OpenWithTextureLimit(32);
    auto flat = MakeImage(64, 64, [](int, int) { return 0x80FF8040u; });
    PaintBackground(std::vector<uint32_t>(kWidth * kHeight, 0xFF000000));
    // Two triangles over the whole image, colour 0: drawn in the draw colour (white).
    const TriVertex t[6] = {{10, 10, 0, 0, 0}, {74, 10, 1, 0, 0}, {10, 74, 0, 1, 0},
                            {74, 10, 1, 0, 0}, {74, 74, 1, 1, 0}, {10, 74, 0, 1, 0}};
    Screen().BlitTriangles(flat.get(), t, 2, IntRect(0, 0, kWidth, kHeight), gWhiteColor, 0, 0, 0, true);
    const auto f = Frame();
    for (int y = 10; y < 74; ++y)
        for (int x = 10; x < 74; ++x) ASSERT_EQ(f[y * kWidth + x], 0x7F4020u) << x << "," << y;
    EXPECT_EQ(f[9 * kWidth + 20], 0u);
    EXPECT_EQ(f[74 * kWidth + 20], 0u);
}

TEST_F(D3DDrawing, UntexturedTrianglesAreFilledWithTheirVertexColours) {
    ASSERT_TRUE(Open());
    PaintBackground(std::vector<uint32_t>(kWidth * kHeight, 0xFF000000));
    // A red triangle and one in the draw colour (vertex colour 0), with no image.
    const TriVertex t[6] = {{0, 0, 0, 0, 0xFFFF0000u},  {40, 0, 0, 0, 0xFFFF0000u},  {0, 40, 0, 0, 0xFFFF0000u},
                            {60, 20, 0, 0, 0},         {60, 60, 0, 0, 0},           {20, 60, 0, 0, 0}};
    Screen().BlitTriangles(nullptr, t, 2, IntRect(0, 0, kWidth, kHeight), RgbaColor(0, 0, 255, 255), 0, 0, 0,
                           false);
    const auto f = Frame();
    EXPECT_EQ(f[5 * kWidth + 5], 0xFF0000u);
    EXPECT_EQ(f[55 * kWidth + 55], 0x0000FFu);
    EXPECT_EQ(f[70 * kWidth + 70], 0u);
}

TEST_F(D3DDrawing, WrappedBlitRepeatsAndTwoTextureBlitResetsStageOne) {
    ASSERT_TRUE(Open());
    auto tile = MakeImage(4, 4, [](int x, int y) { return 0xFF000000u | (x * 60) << 16 | (y * 60); });
    tile->mTextureFlags = 8;
    PaintBackground(std::vector<uint32_t>(kWidth * kHeight, 0xFF000000));
    Screen().BlitUVWrapped(tile.get(), 0, 0, 8, 4, gWhiteColor, 0, 0, 0, 2, 1);
    auto f = Frame();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(f[y * kWidth + x], (tile->GetBits()[y * 4 + x]) & 0xFFFFFF);
            EXPECT_EQ(f[y * kWidth + x + 4], f[y * kWidth + x]);
        }
    // Colour from the second texture; afterwards stage 1 is off again.
    auto green = MakeImage(4, 4, [](int, int) { return 0xFF00FF00u; });
    Screen().BlitWithSecondTexture(tile.get(), green.get(), 20, 0, IntRect(0, 0, 4, 4), gWhiteColor, 0, 0, 0, 1, 1, 0);
    uint32_t op = 0;
    Renderer().mD3DDevice->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, D3DTOP_DISABLE);
    f = Frame();
    EXPECT_EQ(f[1 * kWidth + 21], 0x00FF00u);
    Screen().Blit(tile.get(), 30, 0, IntRect(0, 0, 4, 4), gWhiteColor, 0);
    f = Frame();
    EXPECT_EQ(f[1 * kWidth + 31], tile->GetBits()[5] & 0xFFFFFF);
}

TEST_F(D3DDrawing, PolygonClippingAndInterpolation) {
    VertexList<TLVertex> in, out;
    auto v = [](float x, uint32_t c) {
        TLVertex t;
        t.x = x, t.color = c;
        return t;
    };
    in.Add(v(100, 0xFF000000));
    in.Add(v(99.9f, 0xFF000000));
    in.Add(v(0, 0xFF000000));
    ClipTLPolygonMax(in, out, 0, 100);
    // The vertex at x = 100 goes (the edges through it meet the bound there); 99.9 stays.
    ASSERT_EQ(out.Count(), 4);
    EXPECT_FLOAT_EQ(out[2].x, 99.9f);
    EXPECT_FLOAT_EQ(out[3].x, 0.0f);
    in.Clear();
    in.Add(v(0, 0xFF0000C8));
    in.Add(v(2, 0xFF000064));
    in.Add(v(0, 0xFF0000C8));
    ClipTLPolygonMin(in, out, 0, 0);
    EXPECT_EQ(out.Count(), 3);  // x = 0 stays
    const TLVertex mid = LerpTLVertex(v(0, 0xFF0000C8), v(2, 0xFF000064), 0.5f);
    EXPECT_EQ(mid.color, 0xFF000096u);
    // More vertices than the inline room.
    VertexList<TLVertex> many;
    for (int i = 0; i < 250; ++i) many.Add(v(static_cast<float>(i), 0));
    EXPECT_EQ(many.Count(), 250);
    EXPECT_FLOAT_EQ(many[249].x, 249.0f);
}

TEST_F(D3DDrawing, ErrorsReachThePresentAndMinimisedWindowsDrawNothing) {
    ASSERT_TRUE(Open());
    auto opaque = MakeImage(8, 8, &Opaque);
    FailDirect3DCall(Direct3DCall::DrawPrimitive, DDERR_SURFACELOST);
    Screen().Blit(opaque.get(), 0, 0, IntRect(0, 0, 8, 8), gWhiteColor, 0);
    EXPECT_EQ(Renderer().mErrorString, "DrawPrimitive (Tri) 1: DDERR_SURFACELOST");
    char text[128] = {};
    uint32_t type = 0, size = sizeof text;
    EXPECT_TRUE(app->RegistryRead("Test3D\\RuntimeError", type, text, size));
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_FALSE(display->mIs3D);

    ASSERT_TRUE(Open());
    app->mWindowMinimised = true;
    EXPECT_FALSE(Renderer().PreDraw());
    app->mWindowMinimised = false;
    EXPECT_TRUE(Renderer().PreDraw());
    EXPECT_TRUE(Renderer().PreDraw());
    Renderer().Flush();
    EXPECT_TRUE(display->Redraw(nullptr));
}

}  // namespace

// Parts of a picture drawn in one call (a run of glyphs) give the frame of the same parts drawn
// one by one: across texture pieces, partly clipped, partly outside the picture, tinted and
// added.
TEST_F(D3DDrawing, PartsInOneCallMatchPartsOneByOne) {
    OpenWithTextureLimit(32);
    auto sprite = MakeImage(70, 50, &Sprite);
    const BlitPart parts[] = {
        {3, 4, {0, 0, 11, 16}},    {14, 4, {11, 0, 11, 16}},  {25, 4, {30, 10, 20, 25}}, {-6, 60, {5, 5, 12, 12}},
        {120, 90, {40, 30, 16, 16}}, {50, 40, {60, 40, 20, 20}}, {60, 8, {0, 0, 70, 50}},  {70, 70, {28, 28, 8, 8}},
        {5, 30, {20, 20, 0, 5}},
    };
    const int32_t count = static_cast<int32_t>(std::size(parts));
    for (const RgbaColor& colour : {gWhiteColor, RgbaColor(255, 200, 120, 180)})
        for (int32_t mode : {0, 1}) {
            auto draw = [&](bool together) {
                PaintBackground(BackgroundPixels());
                Graphics g(&Screen());
                g.SetDrawMode(mode);
                g.SetColor(colour);
                g.SetTintImages(true);
                g.IntersectClip(0, 0, kWidth - 4, kHeight - 2);
                if (together) {
                    g.DrawImageParts(sprite.get(), parts, count);
                } else {
                    for (const BlitPart& p : parts) g.DrawImagePart(sprite.get(), p.x, p.y, p.src);
                }
                return Frame();
            };
            const std::vector<uint32_t> oneByOne = draw(false), together = draw(true);
            ASSERT_EQ(oneByOne.size(), together.size());
            int differences = 0;
            for (size_t i = 0; i < oneByOne.size(); ++i)
                if (oneByOne[i] != together[i] && differences++ < 5)
                    ADD_FAILURE() << "mode " << mode << " pixel " << i % kWidth << "," << i / kWidth << ": " << std::hex
                                  << oneByOne[i] << " instead of " << together[i];
            EXPECT_EQ(differences, 0);
        }
    EXPECT_EQ(Renderer().mErrorString, "");
}

// Opaque pictures drawn one texel a pixel in the normal mode with an opaque colour are copied
// instead of blended: the pixels are those of blending them (the record's flag cleared forces
// the blend), for every texture form and for single draws and runs of parts alike. A picture
// with any texel short of full alpha, or a colour short of it, is blended.
TEST_F(D3DDrawing, OpaquePicturesCopyTheirBlendedPixels) {
    OpenWithTextureLimit(32);
    auto full = MakeImage(45, 37, &Opaque);
    full->mTextureFlags = 8;                // a 32-bit texture
    auto narrow = MakeImage(45, 37, &Opaque);  // an R5G6B5 texture
    auto palette = MakeImage(40, 30, [](int x, int y) { return 0xFF000000u | ((x / 5) * 0x203040u + (y / 6) * 0x1020u); });
    ASSERT_TRUE(palette->ConvertToPalette());
    auto nearly = MakeImage(20, 20, &Opaque);
    nearly->mTextureFlags = 8;
    nearly->GetBits()[7] = 0xFE000000u | (nearly->GetBits()[7] & 0xFFFFFF);
    nearly->MarkPixelsChanged();
    const BlitPart parts[] = {{3, 4, {0, 0, 11, 16}}, {60, 40, {30, 10, 15, 25}}, {-6, 70, {5, 5, 30, 30}}};
    for (MemoryImage* image : {full.get(), narrow.get(), palette.get(), nearly.get()})
        for (const RgbaColor& colour : {gWhiteColor, RgbaColor(255, 200, 120), RgbaColor(255, 200, 120, 180)})
            for (bool asParts : {false, true}) {
                auto draw = [&](bool allowCopy) {
                    PaintBackground(BackgroundPixels());
                    Graphics g(&Screen());
                    g.SetColor(colour);
                    g.SetTintImages(true);
                    if (asParts) {
                        g.DrawImageParts(image, parts, static_cast<int32_t>(std::size(parts)));
                    } else {
                        g.DrawImage(image, 30, 20);
                    }
                    const bool opaque = image->mTextureRecord->mOpaque;
                    image->mTextureRecord->mOpaque = opaque && allowCopy;
                    Renderer().Flush();
                    PaintBackground(BackgroundPixels());
                    if (asParts) {
                        g.DrawImageParts(image, parts, static_cast<int32_t>(std::size(parts)));
                    } else {
                        g.DrawImage(image, 30, 20);
                    }
                    image->mTextureRecord->mOpaque = opaque;
                    return Frame();
                };
                const std::vector<uint32_t> copied = draw(true), blended = draw(false);
                int differences = 0;
                for (size_t i = 0; i < copied.size(); ++i)
                    if (copied[i] != blended[i] && differences++ < 5)
                        ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": " << std::hex << copied[i]
                                      << " instead of " << blended[i];
                EXPECT_EQ(differences, 0);
            }
    EXPECT_TRUE(full->mTextureRecord->mOpaque);
    EXPECT_TRUE(narrow->mTextureRecord->mOpaque);
    EXPECT_EQ(palette->mTextureRecord->mTextureType, kTexturePalette8);
    EXPECT_TRUE(palette->mTextureRecord->mOpaque);
    EXPECT_FALSE(nearly->mTextureRecord->mOpaque);
    auto sprite = MakeImage(20, 20, &Sprite);
    Screen().Blit(sprite.get(), 0, 0, IntRect(0, 0, 20, 20), gWhiteColor, 0);
    EXPECT_FALSE(sprite->mTextureRecord->mOpaque);
    EXPECT_EQ(Renderer().mErrorString, "");
}

// A picture's quad (two triangles, corners 0 1 2 then 2 3 0) over a picture split into pieces is
// drawn piece by piece as rectangles; its pixels are those of the general path, which clips
// each triangle against every piece (reached here by drawing the triangles one call each).
// A filtered colour may differ by one step, as the texture coordinates of a clipped triangle's
// corners carry the last bit of rounding that the rectangle's exact piece edges do not (the
// clipped triangles of one piece differ among themselves the same way). For the same reason a
// seam between pieces that falls exactly on a pixel row or column may give that line, or part of
// it, to the other piece: larger differences are allowed only along one such seam.
TEST_F(D3DDrawing, UprightQuadsOverPiecesMatchTheClippedTriangles) {
    struct Case {
        const char* name;
        uint32_t textureLimit;
        int imageW, imageH;
        float x0, y0, x1, y1, u0, v0, u1, v1;
        uint32_t colour;
        int32_t mode;
    };
    const Case cases[] = {
        {"one to one", 32, 70, 45, 5, 7, 75, 52, 0, 0, 1, 1, 0, 0},
        {"scaled down off the grid", 32, 70, 45, 3.3f, 4.6f, 54.47f, 37.5f, 0, 0, 1, 1, 0, 0},
        {"scaled up", 32, 70, 45, 2.25f, 1.75f, 114.25f, 73.75f, 0, 0, 1, 1, 0, 0},
        {"mirrored", 32, 70, 45, 9.5f, 3, 90.5f, 55, 1, 0, 0, 1, 0, 0},
        {"upside down", 32, 70, 45, 9, 3.5f, 80, 60.5f, 0, 1, 1, 0, 0, 0},
        {"second cell of two", 32, 70, 44, 4, 4, 74, 26, 0, 0.5f, 1, 1, 0, 0},
        {"tinted", 32, 70, 45, 1.5f, 2.5f, 100.5f, 70, 0, 0, 1, 1, 0x90FFC080u, 0},
        {"additive", 32, 70, 45, 1.5f, 2.5f, 100.5f, 70, 0, 0, 1, 1, 0xC0FFFFFFu, 1},
        {"reaching off the screen", 32, 70, 45, -20.5f, -10, 120, 110.25f, 0, 0, 1, 1, 0, 0},
        {"wide picture, full-size textures", 1024, 150, 40, 0.5f, 10, 127.5f, 44, 0, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithTextureLimit(c.textureLimit);
        auto sprite = MakeImage(c.imageW, c.imageH, &Sprite);
        const TriVertex a{c.x0, c.y0, c.u0, c.v0, c.colour}, b{c.x1, c.y0, c.u1, c.v0, c.colour};
        const TriVertex d{c.x1, c.y1, c.u1, c.v1, c.colour}, e{c.x0, c.y1, c.u0, c.v1, c.colour};
        const TriVertex quad[6] = {a, b, d, d, e, a};
        auto draw = [&](bool together) {
            PaintBackground(BackgroundPixels());
            const IntRect clip(0, 0, kWidth, kHeight);
            if (together) {
                Screen().BlitTriangles(sprite.get(), quad, 2, clip, gWhiteColor, c.mode, 0, 0, true);
            } else {
                Screen().BlitTriangles(sprite.get(), quad, 1, clip, gWhiteColor, c.mode, 0, 0, true);
                Screen().BlitTriangles(sprite.get(), quad + 3, 1, clip, gWhiteColor, c.mode, 0, 0, true);
            }
            return Frame();
        };
        const std::vector<uint32_t> general = draw(false), rectangles = draw(true);
        ASSERT_EQ(general.size(), rectangles.size());
        int drawn = 0;
        std::vector<std::pair<int, int>> large;
        const std::vector<uint32_t> background = [&] {
            std::vector<uint32_t> p = BackgroundPixels();
            for (uint32_t& q : p) q &= 0xFFFFFF;
            return p;
        }();
        for (size_t i = 0; i < general.size(); ++i) {
            drawn += general[i] != background[i] ? 1 : 0;
            int step = 0;
            for (int shift = 0; shift < 24; shift += 8)
                step = std::max(step, std::abs(int(general[i] >> shift & 0xFF) - int(rectangles[i] >> shift & 0xFF)));
            const bool sameCover = (general[i] == background[i]) == (rectangles[i] == background[i]);
            if (step > 1 || !sameCover) large.push_back({int(i % kWidth), int(i / kWidth)});
        }
        const auto along = [&](auto coordinate) {
            return std::all_of(large.begin(), large.end(),
                               [&](auto p) { return std::abs(coordinate(p) - coordinate(large[0])) <= 1; });
        };
        const bool oneRow = along([](std::pair<int, int> p) { return p.second; });
        const bool oneColumn = along([](std::pair<int, int> p) { return p.first; });
        EXPECT_TRUE(oneRow || oneColumn) << large.size() << " pixels differ, the first at " << large[0].first << ","
                                         << large[0].second;
        EXPECT_GT(drawn, 500) << "the quad was drawn";
        EXPECT_EQ(Renderer().mErrorString, "");
    }
}

// The window's front buffer keeps the frame presented while the next one is drawn, whether the
// next begins with a picture over the whole screen (which lets the screen drop what it held) or
// with one that leaves a column or row of the old frame; the new frame is what it would be with
// no frame presented before.
TEST_F(D3DDrawing, TheFrontKeepsThePresentedFrameWhileTheNextIsDrawn) {
    OpenWithTextureLimit(32);  // the screen-sized picture comes in pieces
    auto picture = MakeImage(kWidth, kHeight, &Opaque);
    auto sprite = MakeImage(20, 20, &Sprite);
    auto readFront = [&] {
        std::vector<uint32_t> out;
        DDSurfaceDesc desc;
        EXPECT_EQ(display->mPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x) {
                uint32_t p;
                std::memcpy(&p, static_cast<uint8_t*>(desc.surface) + y * desc.pitch + 4 * x, 4);
                out.push_back(p & 0xFFFFFF);
            }
        display->mPrimarySurface->Unlock(nullptr);
        return out;
    };
    for (const IntPoint at : {IntPoint(0, 0), IntPoint(1, 0), IntPoint(0, -1), IntPoint(-3, -2)}) {
        SCOPED_TRACE(testing::Message() << "picture at " << at.x << "," << at.y);
        auto nextFrame = [&] {
            Graphics g(&Screen());
            g.DrawImage(picture.get(), at.x, at.y);
            g.DrawImage(sprite.get(), 50, 40);
            return Frame();
        };
        auto oldFrame = [&] {
            PaintBackground(BackgroundPixels());
            Graphics(&Screen()).DrawImage(sprite.get(), 10, 10);
            return Frame();
        };
        oldFrame();
        const std::vector<uint32_t> expected = nextFrame();

        const std::vector<uint32_t> presented = oldFrame();
        ASSERT_TRUE(display->Redraw(nullptr));
        EXPECT_EQ(window.Frame(), presented);
        EXPECT_EQ(nextFrame(), expected);
        EXPECT_EQ(readFront(), presented);
        EXPECT_EQ(window.Frame(), presented);
    }
    EXPECT_EQ(Renderer().mErrorString, "");
}
