/*
 * Draws whole triangle strips into a small 32-bit canvas and checks which pixels changed and, in
 * some tests, their values. The canvas starts out filled with a sentinel, so a pixel that still
 * holds it counts as untouched. StripTest fills the span table before each test, as drawing
 * through an empty table leaves the pixels alone. The cases cover winding, clipping, the tint and
 * blend switches, unusable coordinates or textures, gapless meshes and concurrent drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "raster/TriangleStrip.h"
#include "tests/raster/TestTexture.h"

namespace {

constexpr int kSize = 32;
// A drawn pixel that happened to come out as this value would be counted as untouched, so test
// colours should stay away from it.
constexpr uint32_t kSentinel = 0x5a5a5a5a;

struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize, kSentinel);
    void Draw(const std::vector<TriVertex>& strip, RasterTexture* texture = nullptr,
              const RgbaColor& tint = gWhiteColor, bool vertexColors = true, bool bilinear = false,
              IntRect clip = IntRect(0, 0, kSize, kSize), uint32_t format = 0x8888) {
        // The row pitch is given in bytes, 4 for each pixel.
        RasterizeTriangleStrip(clip, tint, strip.data(), static_cast<int32_t>(strip.size()), texture, pixels.data(),
                               kSize * 4, format, bilinear, vertexColors);
    }
    int Changed() const { return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != kSentinel; })); }
    // The rectangle is half-open: x runs from r.x up to but not including r.x + r.width, and y
    // likewise.
    bool ChangedOnlyInside(const IntRect& r) const {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                if (!inside && pixels[static_cast<size_t>(y * kSize + x)] != kSentinel) return false;
            }
        }
        return true;
    }
};

TriVertex V(float x, float y, uint32_t color = 0xffffffff, float u = 0, float v = 0) {
    TriVertex t;
    t.x = x;
    t.y = y;
    t.u = u;
    t.v = v;
    t.color = color;
    return t;
}

class StripTest : public testing::Test {
protected:
    void SetUp() override { InitSpanFunctionTable(); }
};

TEST_F(StripTest, FewerThanThreeVerticesDrawNothingButAnalyseTheTexture) {
    TestTexture texture(1, 1, {0xffffffff});
    for (int count = 0; count < 3; ++count) {
        Canvas canvas;
        // All three vertices would form a visible triangle; cutting the list to 0, 1 or 2 is what
        // keeps the canvas empty.
        std::vector<TriVertex> strip = {V(0, 0), V(20, 0), V(0, 20)};
        strip.resize(static_cast<size_t>(count));
        canvas.Draw(strip, &texture);
        EXPECT_EQ(0, canvas.Changed());
    }
    // One call per draw, even for the empty strip: the analysis comes before the vertex count can
    // end the draw.
    EXPECT_EQ(3, texture.analyzeCount.load());
}

TEST_F(StripTest, StripTrianglesKeepOneWinding) {
    const std::vector<TriVertex> v = {V(1, 1, 0xff102030), V(20, 2, 0x80ff0000), V(3, 18, 0xc000ff00),
                                      V(25, 22, 0x400000ff), V(6, 30, 0xffffffff)};
    Canvas strip, separate;
    strip.Draw(v);
    separate.Draw({v[0], v[1], v[2]});
    // The second triangle is (1, 3, 2) rather than (1, 2, 3), since every other triangle of a
    // strip runs the opposite way round. The separate draws keep the strip's order because the
    // colours are partly transparent, so a pixel painted twice would depend on it.
    separate.Draw({v[1], v[3], v[2]});
    separate.Draw({v[2], v[3], v[4]});
    EXPECT_EQ(separate.pixels, strip.pixels);
}

TEST_F(StripTest, ACoveringTriangleLeavesTheClipsLastRowAndColumn) {
    Canvas canvas;
    const IntRect clip(4, 6, 10, 8);
    canvas.Draw({V(-1000, -1000), V(3000, -1000), V(-1000, 3000)}, nullptr, gWhiteColor, true, false, clip);
    // The clip is 10 by 8, but only columns 4 to 12 and rows 6 to 12 are painted, which makes 9 *
    // 7 = 63 pixels.
    EXPECT_EQ(9 * 7, canvas.Changed());
    EXPECT_TRUE(canvas.ChangedOnlyInside(IntRect(4, 6, 9, 7)));
}

TEST_F(StripTest, TrianglesOutsideTheClipDrawNothing) {
    const IntRect clip(8, 8, 10, 10);
    // One triangle for each side of the clip: left, right, above and below. Their extents on the
    // other axis overlap the clip, so only that one side can reject them.
    const std::vector<std::vector<TriVertex>> strips = {{V(0, 0), V(7, 9), V(2, 20)},
                                                        {V(19, 0), V(30, 9), V(25, 20)},
                                                        {V(0, 2), V(30, 7), V(15, 0)},
                                                        {V(0, 19), V(30, 25), V(15, 31)}};
    for (const auto& s : strips) {
        Canvas canvas;
        canvas.Draw(s, nullptr, gWhiteColor, true, false, clip);
        EXPECT_EQ(0, canvas.Changed());
    }
}

TEST_F(StripTest, TintAndBlendSwitches) {
    // With all texels equal, the sampling position cannot affect the result, and differences come
    // from the switches alone.
    TestTexture opaque(2, 2, {0xff808080, 0xff808080, 0xff808080, 0xff808080});
    const std::vector<TriVertex> quad = {V(0, 0, 0, 0, 0), V(8, 0, 0, 1, 0), V(0, 8, 0, 0, 1), V(8, 8, 0, 1, 1)};
    Canvas white, almost, bilinear;
    white.Draw(quad, &opaque, RgbaColor(255, 255, 255, 255), false);
    // An alpha of 254 is the smallest step away from white, enough to select the tinted path.
    almost.Draw(quad, &opaque, RgbaColor(255, 255, 255, 254), false);
    bilinear.Draw(quad, &opaque, gWhiteColor, false, true);
    EXPECT_EQ(0xff808080u, white.pixels[0]);   // no tint, no blend: the texel itself
    EXPECT_EQ(0xff7f7f7fu, almost.pixels[0]);  // tinted: 255 takes each channel one step down
    EXPECT_NE(0xff808080u, bilinear.pixels[kSize + 1]);  // bilinear blends: coverage below 255
}

TEST_F(StripTest, UntexturedBilinearIsTheSameSlot) {
    const std::vector<TriVertex> tri = {V(1, 1, 0x80ff0000), V(30, 3, 0x8000ff00), V(4, 29, 0x800000ff)};
    Canvas plain, bilinear;
    plain.Draw(tri);
    bilinear.Draw(tri, nullptr, gWhiteColor, true, true);
    EXPECT_EQ(plain.pixels, bilinear.pixels);
    // Guards the comparison above, which two untouched canvases would also pass.
    EXPECT_GT(plain.Changed(), 100);
}

TEST_F(StripTest, BadCoordinatesSkipTheirTriangleOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const IntRect clip(5, 5, 20, 20);
    // Besides NaN and the infinities, these are finite values too large for a 32-bit integer; 3e9
    // is just past its limit of about 2.1e9.
    const float bad[] = {nan, inf, -inf, 1e30f, -1e30f, 3e9f};
    for (float b : bad) {
        for (int which = 0; which < 2; ++which) {
            Canvas canvas;
            // The first triangle holds the bad value; the second, (1, 3, 2), is sound.
            std::vector<TriVertex> strip = {V(6, 6), V(20, 6), V(6, 20), V(20, 20)};
            (which == 0 ? strip[0].x : strip[0].y) = b;
            canvas.Draw(strip, nullptr, gWhiteColor, true, false, clip);
            // The bad triangle may never write outside the clip, whatever its coordinate is.
            EXPECT_TRUE(canvas.ChangedOnlyInside(clip)) << b;
            Canvas sound;
            sound.Draw({strip[1], strip[3], strip[2]}, nullptr, gWhiteColor, true, false, clip);
            EXPECT_GT(sound.Changed(), 0);
            // Only pixels of the sound triangle are compared. ASSERT_EQ stops at the first
            // mismatch, which avoids a message for each further pixel.
            for (size_t i = 0; i < sound.pixels.size(); ++i) {
                if (sound.pixels[i] != kSentinel) {
                    ASSERT_EQ(sound.pixels[i], canvas.pixels[i]) << b;
                }
            }
        }
    }
}

TEST_F(StripTest, TextureCoordinatesBeyondFixedPointSkipTheTriangle) {
    TestTexture texture(4, 4, std::vector<uint32_t>(16, 0xffffffff));
    Canvas canvas;
    // The positions are ordinary, so only u can cause the skip: signed 16.16 ends just below
    // 32768, far under 1e9.
    canvas.Draw({V(0, 0, 0, 1e9f, 0), V(20, 0, 0, 0, 0), V(0, 20, 0, 0, 0)}, &texture, gWhiteColor, false);
    EXPECT_EQ(0, canvas.Changed());
}

TEST_F(StripTest, ANullPixelSourceDrawsNothing) {
    TestTexture texture(4, 4, std::vector<uint32_t>(16, 0xffffffff));
    // The size and alpha flags stay valid, so the null pointer from GetBits is the one thing that
    // can stop this draw.
    texture.nullBits = true;
    Canvas canvas;
    canvas.Draw({V(0, 0), V(20, 0), V(0, 20)}, &texture, gWhiteColor, false);
    EXPECT_EQ(0, canvas.Changed());
}

// A grid mesh with shared, jittered vertices: every pixel inside it is painted once.
TEST_F(StripTest, TilingMeshPaintsEveryInteriorPixelOnce) {
    // The fixed seed repeats the same meshes on every run with the same standard library.
    std::mt19937 random(4242);
    // At most 0.8 pixels of shift in a 4-pixel cell. Neighbouring points stay at least 2.4 apart
    // along their axis, so no triangle turns over: its doubled area is at least 2.4 * 2.4 - 1.6 *
    // 1.6 = 3.2.
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    constexpr int kCells = 6;
    constexpr float kCell = 4.0f;
    for (int round = 0; round < 20; ++round) {
        std::vector<TriVertex> grid;
        for (int j = 0; j <= kCells; ++j) {
            for (int i = 0; i <= kCells; ++i) {
                // Border points stay put so that the outline is an exact square from 3 to 3 + 6 *
                // 4 = 27.
                const bool edge = i == 0 || j == 0 || i == kCells || j == kCells;
                grid.push_back(V(3 + i * kCell + (edge ? 0 : jitter(random) * kCell),
                                 3 + j * kCell + (edge ? 0 : jitter(random) * kCell), 0xff000000));
            }
        }
        std::vector<int> paints(kSize * kSize, 0);
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                // Points are stored row by row, 7 to a row. For j = 1, i = 2, a is point 9, b 10,
                // c 16 and d 17.
                const TriVertex a = grid[static_cast<size_t>(j * (kCells + 1) + i)], b = grid[static_cast<size_t>(j * (kCells + 1) + i + 1)];
                const TriVertex c = grid[static_cast<size_t>((j + 1) * (kCells + 1) + i)], d = grid[static_cast<size_t>((j + 1) * (kCells + 1) + i + 1)];
                for (const auto& tri : {std::vector<TriVertex>{a, b, c}, std::vector<TriVertex>{b, d, c}}) {
                    // A fresh canvas for each triangle, because on a shared one a pixel painted
                    // twice would look the same as one painted once.
                    Canvas canvas;
                    canvas.Draw(tri);
                    for (size_t p = 0; p < paints.size(); ++p) paints[p] += canvas.pixels[p] != kSentinel;
                }
            }
        }
        // The mesh covers [3, 27) in x and y.
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= 3 && x < 27 && y >= 3 && y < 27;
                // A count of 0 inside means a gap along a shared edge, and 2 means that both
                // neighbours claimed the pixel.
                ASSERT_EQ(inside ? 1 : 0, paints[static_cast<size_t>(y * kSize + x)])
                    << "round " << round << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(StripTest, DrawsOnSeveralThreadsAtOnce) {
    TestTexture texture(3, 5, {0xff112233, 0x80ff00ff, 0x00ffffff, 0xff00ff00, 0x40404040, 0xffffffff, 0xff000000,
                               0x90abcdef, 0x10ffffff, 0xff808080, 0xffff0000, 0x7f7f7f7f, 0xff0000ff, 0x20202020,
                               0xf0f0f0f0});
    // Clears the stale flag before the threads start. The analysis in each later draw then only
    // raises the atomic counter; otherwise several threads could write the alpha flags at once.
    texture.AnalyzeAlpha();
    const std::vector<TriVertex> strip = {V(-5, 2, 0, 0, 0), V(40, -3, 0, 1, 0), V(2, 35, 0, 0, 1),
                                          V(36, 38, 0, 1, 1)};
    Canvas expected;
    expected.Draw(strip, &texture, RgbaColor(200, 180, 255, 230), false, true, IntRect(2, 3, 25, 26));
    // Sized in full before any thread starts, as the threads hold references to the elements and
    // growth would move them.
    std::vector<Canvas> canvases(4);
    std::vector<std::thread> threads;
    for (Canvas& c : canvases) {
        threads.emplace_back([&c, &strip, &texture] {
            for (int i = 0; i < 50; ++i) {
                // The draw blends with what is already there, so each repeat must start from the
                // sentinel to match the single expected draw.
                c.pixels.assign(kSize * kSize, kSentinel);
                c.Draw(strip, &texture, RgbaColor(200, 180, 255, 230), false, true, IntRect(2, 3, 25, 26));
            }
        });
    }
    // Joining first ensures that the comparison reads finished canvases.
    for (std::thread& t : threads) t.join();
    for (const Canvas& c : canvases) EXPECT_EQ(expected.pixels, c.pixels);
}

}  // namespace
