// The worked examples of every member family, one pixel each.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "raster/SpanTable.h"
#include "tests/raster/SpanTestSupport.h"

namespace {

// Texel alpha is 255 throughout, so a shortfall in a sample comes from the filter weights. At
// kCentre coverage is 254 and a channel 255 * 254 >> 8 = 253; at kCorner they are 252 and 251.
const std::vector<uint32_t> kWhite4x4(16, 0xffffffff);
constexpr uint32_t kCentre = 0x18000;  // the centre of texel (1, 1)
constexpr uint32_t kCorner = 0x20000;  // where four texels meet

// Rows fill the fields by position, so a row that sets a late field such as the tint must spell
// out those before it. A row that stops after the expected value draws one opaque white texel,
// sampled at its centre, with a white vertex colour and a tint of 255. The size has to agree with
// the texel list: 2 needs four texels.
struct Case {
    std::string name;
    SpanFunction span;
    uint32_t format;
    uint32_t dest;
    uint32_t expected;
    std::vector<uint32_t> texels = {0xffffffff};
    int32_t size = 1;  // square texture
    uint32_t u = 0x8000, v = 0x8000;
    uint32_t vertexColor = 0xffffffff;
    // Alpha comes first, then red, green and blue, so {128, 255, 255, 255} halves the weight and
    // not a colour.
    SpanTint tint{255, 255, 255, 255};
};

// The check does not abort the test, so the remaining rows still run after a mismatch, and the
// row's name in the message tells which one failed.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        OnePixelDraw draw;
        draw.format = c.format;
        draw.destPixel = c.dest;
        draw.texels = c.texels;
        draw.textureWidth = draw.textureHeight = c.size;
        draw.u = c.u;
        draw.v = c.v;
        draw.vertexColor = c.vertexColor;
        draw.tint = c.tint;
        // The streamed part is evaluated only when the check fails, so a passing row is drawn once
        // and a failing row a second time for the message.
        EXPECT_EQ(c.expected, draw.Run(c.span)) << c.name << std::hex << " got 0x" << draw.Run(c.span);
    }
}

// Covers the three outcomes for untextured pixels: left alone up to vertex alpha 8, blended up to
// 240, opaque above. The empty texel lists and zero coordinates are there just to reach the vertex
// colour field.
TEST(SpanMembers, VertexColourFills) {
    // At alpha 128 the red source is 255 * 128 >> 8 = 127, the number behind the blended rows.
    const uint32_t halfRed = 0x80ff0000;
    // White in 888 keeps 255 * 127 >> 8 = 126, so red is 126 + 127 = 253. In 8888 over transparent
    // the new alpha is 128 of 256, stored as 127, and red is 127 * 256 / 128 = 254. In 565 a full
    // red field keeps 31 * 15 >> 5 = 14 and gains 127 >> 3 = 15, making 29. The tint rows scale
    // the vertex first: alpha 255 under 128 has the integer part 127, and 254 * 127 >> 8 = 126.
    RunCases({
        {"8888 over transparent", TriSpan8888_V, 0x8888, 0x00000000, 0x7ffe0000, {}, 1, 0, 0, halfRed},
        {"8888 over black", TriSpan8888_V, 0x8888, 0xff000000, 0xff7f0000, {}, 1, 0, 0, halfRed},
        {"8888 over white", TriSpan8888_V, 0x8888, 0xffffffff, 0xfffe7f7f, {}, 1, 0, 0, halfRed},
        {"888 over white", TriSpan888_V, 0x888, 0xffffffff, 0xfffd7e7e, {}, 1, 0, 0, halfRed},
        {"888 over black", TriSpan888_V, 0x888, 0xff000000, 0xff7f0000, {}, 1, 0, 0, halfRed},
        {"565 over ones", TriSpan565_V, 0x565, 0xffff, Fields565(29, 29, 14), {}, 1, 0, 0, halfRed},
        {"555 over 0x7fff", TriSpan555_V, 0x555, 0x7fff, Fields555(29, 14, 14), {}, 1, 0, 0, halfRed},
        {"555 over 0xffff", TriSpan555_V, 0x555, 0xffff, Fields555(29, 14, 14), {}, 1, 0, 0, halfRed},
        {"alpha 255 is opaque", TriSpan888_V, 0x888, 0xff123456, 0xffc86432, {}, 1, 0, 0, 0xffc86432},
        {"alpha 0 leaves the pixel", TriSpan888_V, 0x888, 0xff123456, 0xff123456, {}, 1, 0, 0, 0x00ffffff},
        {"alpha 8 leaves the pixel", TriSpan565_V, 0x565, 0x1234, 0x1234, {}, 1, 0, 0, 0x08ffffff},
        {"opaque 565 truncates", TriSpan565_V, 0x565, 0, Fields565(25, 0, 0), {}, 1, 0, 0, 0xffc80000},
        {"VC tint alpha 254 stays opaque", TriSpan8888_VC, 0x8888, 0, 0xfffefefe, {}, 1, 0, 0, 0xffffffff,
         {254, 255, 255, 255}},
        {"VC tint alpha 128 blends with 127", TriSpan888_VC, 0x888, 0xff000000, 0xff7e7e7e, {}, 1, 0, 0, 0xffffffff,
         {128, 255, 255, 255}},
    });
}

// Without blending the pixel is overwritten whatever the texel's alpha, so a sample outside the
// texture shows as black instead of leaving the destination.
TEST(SpanMembers, OpaqueTexturedFills) {
    // A nearest sample keeps the colour of a texel with alpha 0, but a bilinear one weights by
    // alpha and turns black. At the texture's corner one neighbour in four is inside: coverage 63,
    // channel 255 * 63 >> 8 = 62, or 0x3e. For the 2 by 2 texture, u = 0x20000 in row 0 gives
    // index 2, the first texel of row 1.
    RunCases({
        {"888 outside is opaque black", TriSpan888_T, 0x888, 0x12345678, 0xff000000, {0xffffffff}, 1, 0, 0x10000},
        {"565 outside is 0", TriSpan565_T, 0x565, 0x1234, 0, {0xffffffff}, 1, 0, 0x10000},
        {"555 negative v is outside", TriSpan555_T, 0x555, 0x1234, 0, {0xffffffff}, 1, 0, 0xffff8000},
        {"texel alpha is ignored", TriSpan888_T, 0x888, 0, 0xffff0000, {0x00ff0000}},
        {"565 texel alpha ignored", TriSpan565_T, 0x565, 0, 0xf800, {0x00ff0000}},
        {"555 texel alpha ignored", TriSpan555_T, 0x555, 0xffff, 0x7c00, {0x00ff0000}},
        {"u at width reads the next row", TriSpan888_T, 0x888, 0, 0xff00ff00, {0xffff0000, 0xff0000ff, 0xff00ff00, 0},
         2, 0x20000, 0},
        {"TL at a texel centre", TriSpan888_TL, 0x888, 0, 0xfffdfdfd, kWhite4x4, 4, kCentre, kCentre},
        {"565 TL at a texel centre", TriSpan565_TL, 0x565, 0, 0xffff, kWhite4x4, 4, kCentre, kCentre},
        {"555 TL at a texel centre", TriSpan555_TL, 0x555, 0, 0x7fff, kWhite4x4, 4, kCentre, kCentre},
        {"TL where four texels meet", TriSpan888_TL, 0x888, 0, 0xfffbfbfb, kWhite4x4, 4, kCorner, kCorner},
        {"TL at the texture's corner", TriSpan888_TL, 0x888, 0, 0xff3e3e3e, kWhite4x4, 4, 0, 0},
        {"TL of transparent texels is black", TriSpan888_TL, 0x888, 0xffffffff, 0xff000000,
         std::vector<uint32_t>(16, 0x00ffffff), 4, kCentre, kCentre},
    });
}

// Here the texel's alpha is the weight, with limits on both sides: 8 leaves the pixel and 9
// blends, 239 blends and 240 is opaque. The rows on either side of a limit belong together.
TEST(SpanMembers, BlendedTexturedFills) {
    const uint32_t halfRed = 0x80ff0000;
    // Alpha 9 over black gives 255 * 9 >> 8 = 8, and 239 gives 238. At 240 the texel's colour is
    // stored unscaled. Over half green in 8888, the alphas 128 and 128 leave 256 - (128 * 128 >>
    // 8) = 192, stored as 191. Red is then 127 * 256 / 192 = 169, and green is 127 * 128 / 192 =
    // 84.
    RunCases({
        {"alpha 8 leaves", TriSpan888_TB, 0x888, 0xff123456, 0xff123456, {0x08ffffff}},
        {"alpha 9 blends", TriSpan888_TB, 0x888, 0xff000000, 0xff080808, {0x09ffffff}},
        {"alpha 239 blends", TriSpan888_TB, 0x888, 0xff000000, 0xffeeeeee, {0xefffffff}},
        {"alpha 240 is opaque at full strength", TriSpan888_TB, 0x888, 0, 0xff804020, {0xf0804020}},
        {"outside leaves", TriSpan8888_TB, 0x8888, 0x12345678, 0x12345678, {0xffffffff}, 1, 0x10000, 0},
        {"8888 over transparent", TriSpan8888_TB, 0x8888, 0x00abcdef, 0x7ffe0000, {halfRed}},
        {"8888 over black", TriSpan8888_TB, 0x8888, 0xff000000, 0xff7f0000, {halfRed}},
        {"8888 over white", TriSpan8888_TB, 0x8888, 0xffffffff, 0xfffe7f7f, {halfRed}},
        {"8888 over half green", TriSpan8888_TB, 0x8888, 0x8000ff00, 0xbfa95400, {halfRed}},
        {"888 over white", TriSpan888_TB, 0x888, 0xffffffff, 0xfffd7e7e, {halfRed}},
        {"565 over ones", TriSpan565_TB, 0x565, 0xffff, Fields565(29, 29, 14), {halfRed}},
        {"555 over 0xffff", TriSpan555_TB, 0x555, 0xffff, Fields555(29, 14, 14), {halfRed}},
        {"TBL opaque texels at a centre", TriSpan8888_TBL, 0x8888, 0, 0xfffdfdfd, kWhite4x4, 4, kCentre, kCentre},
    });
}

// The weight is tint alpha * 255 >> 8, so the opaque limit moves up by one: 241 gives 240 and is
// opaque, 240 gives 239 and blends.
TEST(SpanMembers, TintedTexturedFills) {
    // The weight is 128 * 255 >> 8 = 127. A white texel first drops to 254 under the colour tint,
    // then to 254 * 127 >> 8 = 126.
    const SpanTint half{128, 255, 255, 255};
    // A weight of 0 does not mean an untouched pixel: the destination still goes through the blend
    // and loses a step to rounding.
    const SpanTint none{0, 255, 255, 255};
    // At weight 0, white in 888 becomes 255 * 255 >> 8 = 254, and in 565 the fields become 31 * 31
    // >> 5 = 30 and 63 * 31 >> 5 = 61. In 8888 the alpha drops too, from 255 to 254 or from 128 to
    // 127; over alpha 0 the divisor would be 0, so the pixel is left. The bilinear row is scaled
    // twice, by colour and by tint alpha: 253, 252, 251.
    RunCases({
        {"tint alpha 241 is opaque", TriSpan888_TC, 0x888, 0x12345678, 0xfffefefe, {0xffffffff}, 1, 0x8000, 0x8000,
         0, {241, 255, 255, 255}},
        {"tint alpha 240 blends", TriSpan888_TC, 0x888, 0xff000000, 0xffededed, {0xffffffff}, 1, 0x8000, 0x8000, 0,
         {240, 255, 255, 255}},
        {"888 half over black", TriSpan888_TC, 0x888, 0xff000000, 0xff7e7e7e, {0xffffffff}, 1, 0x8000, 0x8000, 0, half},
        {"888 half over white", TriSpan888_TC, 0x888, 0xffffffff, 0xfffdfdfd, {0xffffffff}, 1, 0x8000, 0x8000, 0, half},
        {"8888 half over black", TriSpan8888_TC, 0x8888, 0xff000000, 0xff7e7e7e, {0xffffffff}, 1, 0x8000, 0x8000, 0,
         half},
        {"8888 half over transparent", TriSpan8888_TC, 0x8888, 0, 0x7efdfdfd, {0xffffffff}, 1, 0x8000, 0x8000, 0, half},
        {"565 half over black", TriSpan565_TC, 0x565, 0, Fields565(15, 31, 15), {0xffffffff}, 1, 0x8000, 0x8000, 0,
         half},
        {"565 half over white", TriSpan565_TC, 0x565, 0xffff, Fields565(30, 62, 30), {0xffffffff}, 1, 0x8000, 0x8000,
         0, half},
        {"555 half over white", TriSpan555_TC, 0x555, 0x7fff, Fields555(30, 30, 30), {0xffffffff}, 1, 0x8000, 0x8000,
         0, half},
        {"888 tint alpha 0", TriSpan888_TC, 0x888, 0xffffffff, 0xfffefefe, {0xffffffff}, 1, 0x8000, 0x8000, 0, none},
        {"565 tint alpha 0", TriSpan565_TC, 0x565, 0xffff, Fields565(30, 61, 30), {0xffffffff}, 1, 0x8000, 0x8000, 0,
         none},
        {"8888 tint alpha 0 over white", TriSpan8888_TC, 0x8888, 0xffffffff, 0xfefefefe, {0xffffffff}, 1, 0x8000,
         0x8000, 0, none},
        {"8888 tint alpha 0 over half white", TriSpan8888_TC, 0x8888, 0x80ffffff, 0x7ffefefe, {0xffffffff}, 1, 0x8000,
         0x8000, 0, none},
        {"8888 tint alpha 0 over transparent is left", TriSpan8888_TC, 0x8888, 0x00abcdef, 0x00abcdef, {0xffffffff},
         1, 0x8000, 0x8000, 0, none},
        {"texel alpha ignored", TriSpan888_TC, 0x888, 0, 0xfffe0000, {0x00ff0000}, 1, 0x8000, 0x8000, 0,
         {250, 255, 255, 255}},
        {"outside is opaque black", TriSpan8888_TC, 0x8888, 0x12345678, 0xff000000, {0xffffffff}, 1, 0x10000, 0x8000,
         0, {241, 255, 255, 255}},
        {"TCL at a centre", TriSpan888_TCL, 0x888, 0, 0xfffbfbfb, kWhite4x4, 4, kCentre, kCentre, 0,
         {255, 255, 255, 255}},
    });
}

// Texel alpha is ignored and vertex alpha sets the weight. There is no lower limit here, so vertex
// alpha 0 and 1 both end as weight 0 and still rewrite the pixel.
TEST(SpanMembers, VertexColouredTexturedFills) {
    // White on white gives 255 * 255 >> 8 = 254. At weight 0, destination alpha 1 in 8888 leaves a
    // divisor of 1, stored as alpha 0, and the colour rounds to 0. In the saturating row the
    // sample 253 becomes 252 under the vertex colour and 252 * 10 >> 8 = 9 under its alpha; the
    // weight is 10 * 255 >> 8 = 9 as well, so the quotient is 9 * 256 / 9 = 256.
    RunCases({
        {"white on white", TriSpan888_TV, 0x888, 0, 0xfffefefe},
        {"8888 white on white", TriSpan8888_TV, 0x8888, 0, 0xfffefefe},
        {"565 white on white", TriSpan565_TV, 0x565, 0, 0xffff},
        {"555 white on white", TriSpan555_TV, 0x555, 0, 0x7fff},
        {"texel alpha ignored", TriSpan888_TV, 0x888, 0, 0xff3f1f0f, {0x80402010}},
        {"vertex colour scales", TriSpan888_TV, 0x888, 0, 0xff7f3f00, {0xffffffff}, 1, 0x8000, 0x8000, 0xff804000},
        {"TV on a transparent white texel", TriSpan888_TV, 0x888, 0, 0xfffefefe, {0x00ffffff}},
        {"TVL on transparent texels is black", TriSpan888_TVL, 0x888, 0xffffffff, 0xff000000,
         std::vector<uint32_t>(16, 0x00ffffff), 4, kCentre, kCentre},
        {"alpha 241 is opaque", TriSpan888_TV, 0x888, 0xff000000, 0xfffefefe, {0xffffffff}, 1, 0x8000, 0x8000,
         0xf1ffffff},
        {"alpha 240 blends", TriSpan888_TV, 0x888, 0xff000000, 0xffededed, {0xffffffff}, 1, 0x8000, 0x8000,
         0xf0ffffff},
        {"alpha 0 darkens 888", TriSpan888_TV, 0x888, 0xff808080, 0xff7f7f7f, {0xffffffff}, 1, 0x8000, 0x8000,
         0x00ffffff},
        {"alpha 1 darkens 565", TriSpan565_TV, 0x565, 0xffff, Fields565(30, 61, 30), {0xffffffff}, 1, 0x8000, 0x8000,
         0x01ffffff},
        {"alpha 0 darkens 555, bit 15 cleared", TriSpan555_TV, 0x555, 0xffff, Fields555(30, 30, 30), {0xffffffff}, 1,
         0x8000, 0x8000, 0x00ffffff},
        {"alpha 0 in 8888", TriSpan8888_TV, 0x8888, 0x80ff8040, 0x7ffe8040, {0xffffffff}, 1, 0x8000, 0x8000,
         0x00ffffff},
        {"alpha 0 in 8888 over alpha 1", TriSpan8888_TV, 0x8888, 0x01ffffff, 0, {0xffffffff}, 1, 0x8000, 0x8000,
         0x00ffffff},
        {"alpha 0 in 8888 over alpha 0 is left", TriSpan8888_TV, 0x8888, 0x00123456, 0x00123456, {0xffffffff}, 1,
         0x8000, 0x8000, 0x00ffffff},
        {"alpha 128 over transparent", TriSpan8888_TV, 0x8888, 0, 0x7efdfdfd, {0xffffffff}, 1, 0x8000, 0x8000,
         0x80ffffff},
        {"outside, opaque", TriSpan888_TV, 0x888, 0x12345678, 0xff000000, {0xffffffff}, 1, 0x10000, 0x8000},
        {"TVL at a centre", TriSpan888_TVL, 0x888, 0, 0xfffbfbfb, kWhite4x4, 4, kCentre, kCentre},
        {"565 TVL at a centre", TriSpan565_TVL, 0x565, 0, Fields565(31, 62, 31), kWhite4x4, 4, kCentre, kCentre},
        // A quotient of 256 is held at 255.
        {"8888 TVL saturates", TriSpan8888_TVL, 0x8888, 0, 0x08ffffff, kWhite4x4, 4, kCentre, kCentre, 0x0affffff},
    });
}

// The tint is folded into the vertices before the texel is applied, which costs one more rounding
// than either factor alone: white ends at 253, not 254, and the opaque limit moves up to a tint
// alpha of 242.
TEST(SpanMembers, VertexColouredTintedTexturedFills) {
    // Vertex alpha 255 becomes 127, and the weight is 127 * 255 >> 8 = 126.
    const SpanTint half{128, 255, 255, 255};
    // Just the blue channel differs, so a mix-up of the channels would show in the result.
    const SpanTint blueHalf{255, 255, 255, 128};
    const SpanTint none{0, 255, 255, 255};
    const uint32_t w = 0xffffffff;
    // Half over black is 253 * 126 >> 8 = 124, or 0x7c. The blue tint makes the vertex's blue 127,
    // and 255 * 127 >> 8 = 126. For the limit, tint alpha 242 gives vertex alpha 241 and weight
    // 240, while 241 gives 240 and 239. The bilinear rows also scale by the vertex alpha of 254:
    // 253 * 254 >> 8 = 251, then 251 * 254 >> 8 = 249, or 0xf9.
    RunCases({
        {"888 half over black", TriSpan888_TVC, 0x888, 0xff000000, 0xff7c7c7c, {w}, 1, 0x8000, 0x8000, w, half},
        {"888 half over white", TriSpan888_TVC, 0x888, 0xffffffff, 0xfffcfcfc, {w}, 1, 0x8000, 0x8000, w, half},
        {"8888 half over white", TriSpan8888_TVC, 0x8888, 0xffffffff, 0xfffcfcfc, {w}, 1, 0x8000, 0x8000, w, half},
        {"8888 half over transparent", TriSpan8888_TVC, 0x8888, 0, 0x7dfbfbfb, {w}, 1, 0x8000, 0x8000, w, half},
        {"565 half over white", TriSpan565_TVC, 0x565, 0xffff, Fields565(30, 62, 30), {w}, 1, 0x8000, 0x8000, w,
         half},
        {"555 half over white", TriSpan555_TVC, 0x555, 0x7fff, Fields555(30, 30, 30), {w}, 1, 0x8000, 0x8000, w,
         half},
        {"888 blue tint", TriSpan888_TVC, 0x888, 0, 0xfffdfd7e, {w}, 1, 0x8000, 0x8000, w, blueHalf},
        {"565 blue tint", TriSpan565_TVC, 0x565, 0, Fields565(31, 63, 15), {w}, 1, 0x8000, 0x8000, w, blueHalf},
        {"555 blue tint", TriSpan555_TVC, 0x555, 0, Fields555(31, 31, 15), {w}, 1, 0x8000, 0x8000, w, blueHalf},
        {"TVCL blue tint", TriSpan8888_TVCL, 0x8888, 0, 0xfff9f97c, kWhite4x4, 4, kCentre, kCentre, w, blueHalf},
        {"565 TVCL blue tint", TriSpan565_TVCL, 0x565, 0, Fields565(31, 62, 15), kWhite4x4, 4, kCentre, kCentre, w,
         blueHalf},
        {"tint alpha 242 opaque", TriSpan888_TVC, 0x888, 0xff000000, 0xfffdfdfd, {w}, 1, 0x8000, 0x8000, w,
         {242, 255, 255, 255}},
        {"tint alpha 241 blends", TriSpan888_TVC, 0x888, 0xff000000, 0xffececec, {w}, 1, 0x8000, 0x8000, w,
         {241, 255, 255, 255}},
        {"red vertex", TriSpan888_TVC, 0x888, 0, 0xff7e0000, {w}, 1, 0x8000, 0x8000, 0xffff0000,
         {255, 128, 255, 255}},
        {"texel alpha ignored", TriSpan888_TVC, 0x888, 0, 0xff3f1f07, {0x80402010}, 1, 0x8000, 0x8000, w, blueHalf},
        {"weight 0 in 565", TriSpan565_TVC, 0x565, 0xffff, Fields565(30, 61, 30), {w}, 1, 0x8000, 0x8000, w, none},
        {"weight 0 in 8888", TriSpan8888_TVC, 0x8888, 0xffffffff, 0xfefefefe, {w}, 1, 0x8000, 0x8000, 0x00ffffff,
         half},
    });
}

// The lower limit tests the texel's alpha before the tint, and the upper one the weight after it.
// Texel alpha 9 therefore blends although its weight is 9 * 255 >> 8 = 8.
TEST(SpanMembers, BlendedTintedTexturedFills) {
    // Differs from a neutral tint in blue alone, which shows as a last channel one lower in the
    // rows for alpha 240 and 241.
    const SpanTint almost{255, 255, 255, 254};
    const SpanTint half{128, 255, 255, 255};
    const SpanTint none{0, 255, 255, 255};
    // In the per-channel row the weight is 127: red is 128 * 128 >> 8 = 64, then 64 * 127 >> 8 =
    // 31; green goes from 64 to 63 and also ends at 31; blue is 0. With bilinear sampling, tint
    // alpha 242 gives 254 * 242 >> 8 = 240, which is opaque, and stores 252 * 242 >> 8 = 238, or
    // 29 in five bits. Texels of alpha 0 have no coverage, so the pixel is left.
    RunCases({
        {"alpha 8 leaves", TriSpan888_TBC, 0x888, 0xff123456, 0xff123456, {0x08ffffff}, 1, 0x8000, 0x8000, 0, almost},
        {"alpha 9 over black", TriSpan888_TBC, 0x888, 0xff000000, 0xff070707, {0x09ffffff}, 1, 0x8000, 0x8000, 0,
         almost},
        {"alpha 9 over white", TriSpan888_TBC, 0x888, 0xffffffff, 0xfffdfdfd, {0x09ffffff}, 1, 0x8000, 0x8000, 0,
         almost},
        {"alpha 240 blends", TriSpan888_TBC, 0x888, 0xff000000, 0xffededec, {0xf0ffffff}, 1, 0x8000, 0x8000, 0,
         almost},
        {"alpha 241 opaque", TriSpan888_TBC, 0x888, 0xff000000, 0xfffefefd, {0xf1ffffff}, 1, 0x8000, 0x8000, 0,
         almost},
        {"8888 half over transparent", TriSpan8888_TBC, 0x8888, 0, 0x7efdfdfd, {0xffffffff}, 1, 0x8000, 0x8000, 0,
         half},
        {"565 half over black", TriSpan565_TBC, 0x565, 0, Fields565(15, 31, 15), {0xffffffff}, 1, 0x8000, 0x8000, 0,
         half},
        {"555 half over black", TriSpan555_TBC, 0x555, 0, Fields555(15, 15, 15), {0xffffffff}, 1, 0x8000, 0x8000, 0,
         half},
        {"tint alpha 0, 565", TriSpan565_TBC, 0x565, 0xffff, Fields565(30, 61, 30), {0xffffffff}, 1, 0x8000, 0x8000,
         0, none},
        {"tint alpha 0, 8888 half white", TriSpan8888_TBC, 0x8888, 0x80ffffff, 0x7ffefefe, {0xffffffff}, 1, 0x8000,
         0x8000, 0, none},
        {"per-channel tint", TriSpan888_TBC, 0x888, 0xff000000, 0xff1f1f00, {0xff8040c0}, 1, 0x8000, 0x8000, 0,
         {128, 128, 255, 0}},
        {"TBCL half over white", TriSpan888_TBCL, 0x888, 0xffffffff, 0xfffdfdfd, kWhite4x4, 4, kCentre, kCentre, 0,
         half},
        {"8888 TBCL half over half white", TriSpan8888_TBCL, 0x8888, 0x80ffffff, 0xbffdfdfd, kWhite4x4, 4, kCentre,
         kCentre, 0, half},
        {"TBCL tint alpha 242 opaque", TriSpan555_TBCL, 0x555, 0, Fields555(29, 29, 29), kWhite4x4, 4, kCentre,
         kCentre, 0, {242, 255, 255, 255}},
        {"565 TBCL tint alpha 242", TriSpan565_TBCL, 0x565, 0, Fields565(29, 59, 29), kWhite4x4, 4, kCentre, kCentre,
         0, {242, 255, 255, 255}},
        {"TBCL at a corner", TriSpan888_TBCL, 0x888, 0xff000000, 0xff7d7d7d, kWhite4x4, 4, kCorner, kCorner, 0, half},
        {"TBCL tint alpha 10", TriSpan8888_TBCL, 0x8888, 0xff000000, 0xff090909, kWhite4x4, 4, kCentre, kCentre, 0,
         {10, 255, 255, 255}},
        {"transparent texels leave", TriSpan8888_TBCL, 0x8888, 0x12345678, 0x12345678,
         std::vector<uint32_t>(16, 0x00ffffff), 4, kCentre, kCentre, 0, half},
    });
}

// The weight is vertex alpha * texel alpha >> 8, but texel alpha by itself decides whether the
// pixel is left alone. Vertex alpha 0 over an opaque texel therefore still darkens the
// destination.
TEST(SpanMembers, BlendedVertexColouredTexturedFills) {
    // With a white vertex, texel alpha 9 gives weight 8 and 254 * 8 >> 8 = 7. The grey texel has
    // weight 254, which is opaque, so it is stored as 128 * 255 >> 8 = 127 without scaling by the
    // weight.
    RunCases({
        {"alpha 8 leaves", TriSpan888_TBV, 0x888, 0xff123456, 0xff123456, {0x08ffffff}},
        {"alpha 9 blends with 8", TriSpan888_TBV, 0x888, 0xff000000, 0xff070707, {0x09ffffff}},
        {"grey texel under white", TriSpan8888_TBV, 0x8888, 0, 0xff7f7f7f, {0xff808080}},
        {"vertex alpha 0, 888", TriSpan888_TBV, 0x888, 0xffffffff, 0xfffefefe, {0xffffffff}, 1, 0x8000, 0x8000,
         0x00ffffff},
        {"vertex alpha 1, 555", TriSpan555_TBV, 0x555, 0xffff, Fields555(30, 30, 30), {0xffffffff}, 1, 0x8000, 0x8000,
         0x01ffffff},
        {"vertex alpha 0, 8888", TriSpan8888_TBV, 0x8888, 0xffffffff, 0xfefefefe, {0xffffffff}, 1, 0x8000, 0x8000,
         0x00ffffff},
        {"texel alpha 240 blends", TriSpan888_TBV, 0x888, 0xff000000, 0xffededed, {0xf0ffffff}},
        {"TBVL at a centre", TriSpan888_TBVL, 0x888, 0, 0xfffbfbfb, kWhite4x4, 4, kCentre, kCentre},
        {"outside leaves", TriSpan888_TBV, 0x888, 0xff123456, 0xff123456, {0xffffffff}, 1, 0x10000, 0x8000},
    });
}

// Three factors meet here: texel, vertex and tint. The distinct values per channel catch a tint
// applied to the wrong channel.
TEST(SpanMembers, BlendedVertexColouredTintedTexturedFills) {
    const uint32_t w = 0xffffffff;
    // Red tint 128 gives a vertex red of 127 and a result of 126; the 565 row stores that as 15.
    // With vertex red 128 as well, the product is 64 and the result 255 * 64 >> 8 = 63. Tint alpha
    // 128 gives weight 126: over transparent in 8888 the alpha is stored as 125 and the colour is
    // 124 * 256 / 126 = 251. Destination bit 15 does not survive in the 555 row.
    RunCases({
        {"888 per-channel tint", TriSpan888_TBVC, 0x888, 0, 0xff7efd00, {w}, 1, 0x8000, 0x8000, w, {255, 128, 255, 0}},
        {"565 per-channel tint", TriSpan565_TBVC, 0x565, 0, Fields565(15, 63, 0), {w}, 1, 0x8000, 0x8000, w,
         {255, 128, 255, 0}},
        {"555 per-channel tint", TriSpan555_TBVC, 0x555, 0, Fields555(15, 31, 0), {w}, 1, 0x8000, 0x8000, w,
         {255, 128, 255, 0}},
        {"red 128 under 128", TriSpan888_TBVC, 0x888, 0, 0xff3ffdfd, {w}, 1, 0x8000, 0x8000, 0xff80ffff,
         {255, 128, 255, 255}},
        {"alpha 9 over black", TriSpan888_TBVC, 0x888, 0xff000000, 0xff070707, {0x09ffffff}, 1, 0x8000, 0x8000, w,
         {254, 255, 255, 255}},
        {"tint alpha 241 blends", TriSpan888_TBVC, 0x888, 0xff000000, 0xffececec, {w}, 1, 0x8000, 0x8000, w,
         {241, 255, 255, 255}},
        {"tint alpha 242 opaque", TriSpan888_TBVC, 0x888, 0xff000000, 0xfffdfdfd, {w}, 1, 0x8000, 0x8000, w,
         {242, 255, 255, 255}},
        {"tint alpha 0, 8888", TriSpan8888_TBVC, 0x8888, 0x80ff8040, 0x7ffe8040, {w}, 1, 0x8000, 0x8000, w,
         {0, 255, 255, 255}},
        {"8888 tint 128 over transparent", TriSpan8888_TBVC, 0x8888, 0, 0x7dfbfbfb, {w}, 1, 0x8000, 0x8000, w,
         {128, 255, 255, 254}},
        {"8888 tint 128 over black", TriSpan8888_TBVC, 0x8888, 0xff000000, 0xff7c7c7c, {w}, 1, 0x8000, 0x8000, w,
         {128, 255, 255, 254}},
        {"TBVCL blue tint", TriSpan888_TBVCL, 0x888, 0, 0xfff9f97c, kWhite4x4, 4, kCentre, kCentre, w,
         {255, 255, 255, 128}},
        {"555 TBVCL blue tint", TriSpan555_TBVCL, 0x555, 0xffff, Fields555(31, 31, 15), kWhite4x4, 4, kCentre,
         kCentre, w, {255, 255, 255, 128}},
    });
}

// Draws the same triangle twice from the same inputs. Had the first call written the tinted
// colours back into the vertices, the second would tint them again.
TEST(SpanMembers, InputsAreLeftUnchanged) {
    // 0x40000 is 4.0 in 16.16, matching the 4 by 4 pixel buffers. The attributes differ between
    // the vertices so that they change across the triangle.
    FixedVertex vertices[3] = {{0, 0, 0xff0000, 0xff0000, 0x800000, 0, 0, 0},
                               {0x40000, 0, 0x800000, 0, 0xff0000, 0, 0x10000, 0},
                               {0, 0x40000, 0x100000, 0, 0, 0xff0000, 0, 0x10000}};
    // Taken before the first draw, as a later copy would hide a change made by that draw.
    const FixedVertex copy[3] = {vertices[0], vertices[1], vertices[2]};
    const SpanTint tint{100, 200, 50, 25};
    // Texel alpha 128 keeps the weight at 127 or less, far below the opaque limit, so the result
    // depends on the destination as well.
    uint32_t texel = 0x80ffffff;
    const SpanTextureInfo texture{&texel, 1, 1};
    // Both buffers must start out equal, because blending reads them; the pitch of 16 bytes is
    // four pixels of 4 bytes.
    std::vector<uint32_t> first(16, 0x40808080), second(16, 0x40808080);
    TriSpan8888_TBVC(vertices, first.data(), 16, &texture, &tint);
    TriSpan8888_TBVC(vertices, second.data(), 16, &texture, &tint);
    EXPECT_EQ(first, second);
    // The comparison of the buffers could miss a change that has no effect on the pixels, so the
    // vertices are also compared byte by byte.
    EXPECT_EQ(0, memcmp(copy, vertices, sizeof copy));
    EXPECT_EQ(100, tint.alpha);
}

}  // namespace
