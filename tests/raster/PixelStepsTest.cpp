#include <gtest/gtest.h>

#include <vector>

#include "raster/PixelOps.h"
#include "tests/raster/ReferenceRasterizer.h"

namespace {

TEST(PixelSteps, PackingTruncates) {
    struct Case {
        uint32_t color, p565, p555;
    };
    const Case cases[] = {{0xffffff, 0xffff, 0x7fff}, {0x070307, 0, 0}, {0xfbfbfb, 0xffdf, 0x7fff},
                          {0xff0000, 0xf800, 0x7c00}, {0x00ff00, 0x07e0, 0x03e0}, {0x0000ff, 0x001f, 0x001f}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.p565, PackRgb565(c.color)) << std::hex << c.color;
        EXPECT_EQ(c.p555, PackRgb555(c.color)) << std::hex << c.color;
    }
}

TEST(PixelSteps, TintModulateAndPremultiply) {
    EXPECT_EQ(0x403f00u, TintColor(0xff8040c0, SpanTint{255, 128, 255, 0}));
    EXPECT_EQ(0xfefefeu, TintColor(0xffffffff, SpanTint{255, 255, 255, 255}));
    EXPECT_EQ(0xfe3f00u, ModulateTexel(0xffff40c0, 0xff0000, 0xff0000, 0));
    // An integer part of 65535 (just below 0) gives 0xff for any channel but 0.
    EXPECT_EQ(0xffff00u, ModulateTexel(0x0001ff00, 0xffff0000, 0xffff0000, 0xffff0000));
    EXPECT_EQ(0xfbfbfbu, PremultiplyVertexAlpha(0xfcfcfc, 0xff0000));
    EXPECT_EQ(0x7c7c7cu, ScaleColor(0xfafafa, 127));
}

TEST(PixelSteps, BlendStoreFactorsAtTheEndsOfTheRange) {
    // A = 9 keeps 29 of a 31 field; A = 239 keeps 1.
    EXPECT_EQ(29u << 11, BlendStore565(31u << 11, 0, 9) & 0xf800);
    EXPECT_EQ(1u << 11, BlendStore565(31u << 11, 0, 239) & 0xf800);
    EXPECT_EQ(29u, BlendStore555(0xffff, 0, 9) & 0x1f);
    EXPECT_EQ(0u, BlendStore555(0xffff, 0, 9) & 0x8000);
}

TEST(PixelSteps, BlendStoresHoldChannelsInTheirBits) {
    // Sources above the usual bound (walk overshoot) saturate instead of carrying over.
    EXPECT_EQ(0xff0000ffu, BlendStore888(0xff0000ff, 0x0000ff, 8));
    EXPECT_EQ(0x1fu, BlendStore565(0x001f, 0x0000ff, 8));
    EXPECT_EQ(0x08ffffffu, BlendStore8888(0, 0x090909, 9));  // quotient 256
    EXPECT_EQ(0x00123456u, BlendStore8888(0x00123456, 0, 0));  // divisor 0: left alone
}

TEST(PixelSteps, BilinearSamples) {
    const std::vector<uint32_t> white(16, 0xffffffff);
    const SpanTextureInfo texture{white.data(), 4, 16};
    struct Case {
        uint32_t u, v, expected;
    };
    const Case cases[] = {
        {0x18000, 0x18000, 0xfefdfdfd},  // texel centre: coverage 254
        {0x8000, 0x8000, 0xfefdfdfd},    // the first texel's centre
        {0x20000, 0x20000, 0xfcfbfbfb},  // where four meet: 252
        {0, 0, 0x3f3e3e3e},              // three neighbours outside: 63
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, SampleBilinear(c.u, c.v, texture)) << std::hex << c.u;
        uint32_t ref[4];
        reference::SampleBilinear(c.u, c.v, texture, ref);
        EXPECT_EQ(c.expected, ref[0] << 24 | ref[1] << 16 | ref[2] << 8 | ref[3]);
    }
    // Left of the first column's centres a neighbour is the previous row's last texel.
    const std::vector<uint32_t> rows = {0xff000000, 0xff000000, 0xffff0000, 0xff0000ff};
    const SpanTextureInfo twoByTwo{rows.data(), 2, 4};
    EXPECT_EQ(0xfe7e0000u, SampleBilinear(0x0000, 0x18000, twoByTwo));
}

TEST(PixelSteps, NearestSamples) {
    const std::vector<uint32_t> texels = {1, 2, 3, 4, 5, 6};
    const SpanTextureInfo texture{texels.data(), 3, 6};
    EXPECT_EQ(5u, SampleNearest(0x18000, 0x1ffff, texture));
    EXPECT_EQ(4u, SampleNearest(0x30000, 0, texture));     // u at the width: next row
    EXPECT_EQ(0u, SampleNearest(0x30000, 0x10000, texture));  // past the last row
    EXPECT_EQ(0u, SampleNearest(0xffff8000, 0, texture));  // negative u: far outside
    EXPECT_EQ(0u, SampleNearest(0, 0x20000, texture));
}

}  // namespace
