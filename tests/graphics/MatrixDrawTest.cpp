#include "graphics/context/Matrix3.h"
#include "graphics/memory/MemoryImage.h"
#include "raster/TriangleStrip.h"
#include "tests/graphics/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<uint32_t> Numbered(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | (0x0A0B0Cu * static_cast<uint32_t>(i + 1)));
    return pixels;
}

}  // namespace

// Drawing through a matrix reaches the rasterizer: an identity matrix copies the source
// texel for texel, centred on the given point, and a half turn mirrors it both ways.
TEST(MatrixDraw, IdentityAndHalfTurnPlaceEveryTexel) {
    InitSpanFunctionTable();
    const auto pixels = Numbered(4, 4);
    MemoryImage source = MakeFrom(4, 4, pixels);
    for (const bool halfTurn : {false, true}) {
        MemoryImage target = MakeFilled(16, 16, 0xFF000000u);
        Matrix3 matrix;
        if (halfTurn) matrix.Rotate(static_cast<float>(M_PI));
        target.BlitMatrix(&source, 8.0f, 8.0f, matrix, IntRect(0, 0, 16, 16), gWhiteColor, 0,
                          IntRect(0, 0, 4, 4), false);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const bool inside = x >= 6 && x < 10 && y >= 6 && y < 10;
                int32_t sx = x - 6, sy = y - 6;
                if (halfTurn) { sx = 3 - sx; sy = 3 - sy; }
                const uint32_t expected = inside ? pixels[static_cast<size_t>(sy * 4 + sx)] : 0xFF000000u;
                EXPECT_EQ(PixelAt(target, x, y), expected) << "half turn " << halfTurn << " at " << x << "," << y;
            }
        }
    }
}

// Triangles with no texture are filled with their vertex colours (0 meaning the draw colour),
// whether no image is given or the source is not a memory image.
TEST(MatrixDraw, UntexturedTrianglesAreFilledWithTheirVertexColours) {
    InitSpanFunctionTable();
    Image notAMemoryImage;
    for (Image* source : {static_cast<Image*>(nullptr), &notAMemoryImage}) {
        MemoryImage target = MakeFilled(16, 16, 0xFF000000u);
        // Top-left half in opaque red; bottom-right half in the draw colour.
        const TriVertex triangles[6] = {{0, 0, 0, 0, 0xFFFF0000u},   {16, 0, 0, 0, 0xFFFF0000u},
                                        {0, 16, 0, 0, 0xFFFF0000u},  {16, 4, 0, 0, 0},
                                        {16, 16, 0, 0, 0},           {4, 16, 0, 0, 0}};
        target.BlitTriangles(source, triangles, 2, IntRect(0, 0, 16, 16), RgbaColor(0, 0, 255, 255), 0, 0, 0,
                             false);
        EXPECT_EQ(PixelAt(target, 2, 2), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(target, 14, 14), 0xFF0000FFu);
        EXPECT_EQ(PixelAt(target, 14, 3), 0xFF000000u) << "between the triangles";
    }
}
