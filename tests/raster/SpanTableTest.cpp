/*
 * Checks the table of span functions at three levels: its contents against a hand-written copy,
 * the index built from the drawing switches and the pixel format, and the pixels a dispatched draw
 * produces. InitSpanFunctionTable fills state shared by the whole process, so the tests that need
 * a filled table call it first. The last test needs the unfilled table and therefore runs its body
 * in a child process. DispatchOverWhite gives the drawing tests one common scene, so that only the
 * switches and the format differ between draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "raster/SpanTable.h"
#include "raster/TriangleStrip.h"
#include "tests/raster/SpanTestSupport.h"

namespace {

// The table row by row, one column per format block (0x8888, 0x888, 0x565, 0x555).
const SpanFunction kExpected[32][4] = {
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {TriSpan8888_V, TriSpan888_V, TriSpan565_V, TriSpan555_V},
    {TriSpan8888_V, TriSpan888_V, TriSpan565_V, TriSpan555_V},
    {TriSpan8888_VC, TriSpan888_VC, TriSpan565_VC, TriSpan555_VC},
    {TriSpan8888_VC, TriSpan888_VC, TriSpan565_VC, TriSpan555_VC},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {DrawNothingSpan, DrawNothingSpan, DrawNothingSpan, DrawNothingSpan},
    {TriSpan8888_V, TriSpan888_V, TriSpan565_V, TriSpan555_V},
    {TriSpan8888_V, TriSpan888_V, TriSpan565_V, TriSpan555_V},
    {TriSpan8888_VC, TriSpan888_VC, TriSpan565_VC, TriSpan555_VC},
    {TriSpan8888_VC, TriSpan888_VC, TriSpan565_VC, TriSpan555_VC},
    {TriSpan888_T, TriSpan888_T, TriSpan565_T, TriSpan555_T},
    {TriSpan888_TL, TriSpan888_TL, TriSpan565_TL, TriSpan555_TL},
    {TriSpan8888_TC, TriSpan888_TC, TriSpan565_TC, TriSpan555_TC},
    {TriSpan8888_TCL, TriSpan888_TCL, TriSpan565_TCL, TriSpan555_TCL},
    {TriSpan8888_TV, TriSpan888_TV, TriSpan565_TV, TriSpan555_TV},
    {TriSpan8888_TVL, TriSpan888_TVL, TriSpan565_TVL, TriSpan555_TVL},
    {TriSpan8888_TVC, TriSpan888_TVC, TriSpan565_TVC, TriSpan555_TVC},
    {TriSpan8888_TVCL, TriSpan888_TVCL, TriSpan565_TVCL, TriSpan555_TVCL},
    {TriSpan8888_TB, TriSpan888_TB, TriSpan565_TB, TriSpan555_TB},
    {TriSpan8888_TBL, TriSpan888_TBL, TriSpan565_TBL, TriSpan555_TBL},
    {TriSpan8888_TBC, TriSpan888_TBC, TriSpan565_TBC, TriSpan555_TBC},
    {TriSpan8888_TBCL, TriSpan888_TBCL, TriSpan565_TBCL, TriSpan555_TBCL},
    {TriSpan8888_TBV, TriSpan888_TBV, TriSpan565_TBV, TriSpan555_TBV},
    {TriSpan8888_TBVL, TriSpan888_TBVL, TriSpan565_TBVL, TriSpan555_TBVL},
    {TriSpan8888_TBVC, TriSpan888_TBVC, TriSpan565_TBVC, TriSpan555_TBVC},
    {TriSpan8888_TBVCL, TriSpan888_TBVCL, TriSpan565_TBVCL, TriSpan555_TBVCL},
};

TEST(SpanTable, EverySlotHoldsItsMemberAndThereAre71) {
    InitSpanFunctionTable();
    std::set<SpanFunction> distinct;
    for (uint32_t slot = 0; slot < kSpanTableSize; ++slot) {
        // The low five bits of a slot select the row and the bits above them the format column:
        // slot 0x44 is row 4, column 2, TriSpan565_V.
        EXPECT_EQ(kExpected[slot & 31][slot >> 5], kSpanTableContents[slot]) << "slot " << slot;
        EXPECT_EQ(kSpanTableContents[slot], SpanFunctionTable()[slot]) << "slot " << slot;
        distinct.insert(kSpanTableContents[slot]);
    }
    // One DrawNothingSpan, 2 untextured members in 4 formats and 16 textured rows in 4 formats
    // make 1 + 8 + 64 = 73; rows 16 and 17 reuse the 888 member in the 0x8888 column, which leaves
    // 71.
    EXPECT_EQ(71u, distinct.size());
    InitSpanFunctionTable();  // a second call changes nothing
    EXPECT_EQ(kSpanTableContents, SpanFunctionTable());
}

TEST(SpanTable, IndexFromSwitchesAndFormat) {
    // In argument order the four leading switches are worth 0x10, 0x04, 0x02 and 0x08, and the
    // last argument 0x01. The format adds 0, 0x20, 0x40 or 0x60.
    EXPECT_EQ(0x1fu, SpanTableIndex(true, true, true, true, 0x8888, true));
    EXPECT_EQ(0x30u, SpanTableIndex(true, false, false, false, 0x888, false));
    EXPECT_EQ(0x44u, SpanTableIndex(false, true, false, false, 0x565, false));
    EXPECT_EQ(0x69u, SpanTableIndex(false, false, false, true, 0x555, true));
    EXPECT_EQ(0x18u, SpanTableIndex(true, false, false, true, 0x1234, false));  // unknown: as 0x8888
}

void DispatchOverWhite(uint32_t format, bool textured, bool vertexColors, bool blend, bool bilinear,
                       std::vector<uint32_t>& dest) {
    // Corners (0, 0), (4, 0) and (0, 4) in 16.16, all with alpha 128, red 255 and texel position
    // (0.5, 0.5), so nothing varies across the triangle.
    FixedVertex v[3] = {{0, 0, 0x800000, 0xff0000, 0, 0, 0x8000, 0x8000},
                        {0x40000, 0, 0x800000, 0xff0000, 0, 0, 0x8000, 0x8000},
                        {0, 0x40000, 0x800000, 0xff0000, 0, 0, 0x8000, 0x8000}};
    uint32_t texel = 0x80ff0000;
    const SpanTextureInfo texture{&texel, 1, 1};
    const SpanTint tint{255, 255, 255, 255};
    // Refilling with white on each call lets callers reuse a vector. The 16 pixels form 4 rows of
    // 16 bytes, a layout for 32-bit pixels.
    dest.assign(16, 0xffffffff);
    DispatchSpanFunction(textured, vertexColors, false, blend, v, dest.data(), 16, &texture, &tint, format, bilinear);
}

TEST(SpanTable, DispatchPicksTheSlot) {
    InitSpanFunctionTable();
    std::vector<uint32_t> a, b;
    // An unknown format draws as 0x8888.
    DispatchOverWhite(0x1234, true, false, true, false, a);
    DispatchOverWhite(0x8888, true, false, true, false, b);
    EXPECT_EQ(a, b);
    // The half-transparent red texel takes white's green and blue down to 0x7f and leaves red
    // nearly full.
    EXPECT_EQ(0xfffe7f7fu, a[0]);
    // Untextured without vertex colours draws nothing.
    DispatchOverWhite(0x8888, false, false, true, true, a);
    EXPECT_EQ(std::vector<uint32_t>(16, 0xffffffff), a);
    // Untextured with vertex colours ignores blend and bilinear.
    DispatchOverWhite(0x888, false, true, true, true, a);
    // The two draws use slots 0x2d and 0x24, which both hold TriSpan888_V.
    DispatchOverWhite(0x888, false, true, false, false, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(0xfffd7e7eu, a[0]);
    // 0x8888 opaque textured members write alpha 0xff.
    DispatchOverWhite(0x8888, true, false, false, false, a);
    // Slot 0x10 holds TriSpan888_T; the texel's own alpha of 0x80 does not reach the destination.
    EXPECT_EQ(0xffff0000u, a[0]);
}

TEST(SpanTable, DispatchBeforeTheTableIsFilledDrawsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, table still empty
    // The exit code carries the verdict: 2 if a slot is already filled, 1 if a pixel changed, 0 if
    // all 16 stayed white.
    EXPECT_EXIT(
        {
            for (const SpanFunction f : SpanFunctionTable()) {
                if (f) std::_Exit(2);
            }
            std::vector<uint32_t> dest;
            DispatchOverWhite(0x8888, true, false, true, false, dest);
            std::_Exit(dest == std::vector<uint32_t>(16, 0xffffffff) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
