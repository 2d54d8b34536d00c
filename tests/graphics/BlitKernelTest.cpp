/*
 * Draws random and hand-picked pixels through the memory image blits and the row kernels, and
 * compares the outcome exactly with one-pixel formulas. A test builds vectors of source and target
 * pixels, makes images or rows from them, draws, then computes the expected value from the
 * vectors, which still hold the state before the draw. The random comparisons of blits, stretches
 * and row kernels repeat under each instruction set that can be switched on. Their generators have
 * fixed seeds and live outside that loop, so a failure can be repeated, while adding or removing
 * one random draw changes the data of the later rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "graphics/memory/AddClampTable.h"
#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/graphics/ImageFixtures.h"

// Reference formulas of the memory image blits, one pixel at a time, written independently of
// the kernels (which work on whole rows, partly with vector instructions).
namespace ref {

// The shift runs from 16 down to 0: for k = 1 it is 8, which brings green into the low byte. Alpha
// is out of its reach and is read with >> 24.
uint32_t C(uint32_t p, int k) { return (p >> (16 - 8 * k)) & 0xFF; }  // k: 0 red, 1 green, 2 blue
// The channels are not masked, so a value above 255 would spill into its neighbour. The formulas
// below keep them in range by their weights or by a clamp.
uint32_t Pack(uint32_t a, const uint32_t c[3]) { return a << 24 | c[0] << 16 | c[1] << 8 | c[2]; }

// Gives the source-over result for a target that may be translucent. The rounding belongs to the
// contract: the order of multiplications and shifts differs between channels and between kinds of
// tint, and the comparisons allow no tolerance, so a tidier but mathematically equal formula would
// fail.
uint32_t Blit(uint32_t S, uint32_t D, const RgbaColor& tint) {
    const bool white = tint == gWhiteColor;
    const uint32_t s = S >> 24, d = D >> 24;
    const uint32_t a = white ? s : s * tint.alpha / 255;
    // This early return also prevents a division by zero: with a of at least 1, o below is at
    // least 1 even for d = 0. The tint can bring about the zero too, since s = 1 with tint alpha
    // 200 gives 200 / 255 = 0.
    if (a == 0) return D;
    // The weights add up to 256 so that >> 8 normalises the sum. For a = 128 over d = 128, o = 128
    // + 127 * 128 / 255 = 191, w = 32640 / 191 = 170 and inv = 86. Since w is at most 255, a fully
    // opaque white source over black gives 255 * 255 >> 8 = 254.
    const uint32_t o = d + (255 - d) * a / 255, w = 255 * a / o, inv = 256 - w;
    uint32_t out[3];
    const bool grey = tint.red == tint.green && tint.green == tint.blue;
    for (int k = 0; k < 3; ++k) {
        const uint32_t Sc = C(S, k), Dc = C(D, k);
        const uint32_t t = k == 0 ? tint.red : k == 1 ? tint.green : tint.blue;
        // Blue shifts its two terms apart and can end one lower: with both colours 1 and both
        // weights 128, red gives 256 >> 8 = 1 but blue 0 + 0. Under a grey tint, red truncates
        // after the tint and green after tint and weight: Sc = 255, t = 128, w = 255 over black
        // gives red 127 * 255 >> 8 = 126 and green 32512 >> 8 = 127.
        if (white)
            out[k] = k < 2 ? (Sc * w + Dc * inv) >> 8 : (Sc * w >> 8) + (Dc * inv >> 8);
        else if (grey)
            out[k] = k == 0   ? (((Sc * t) >> 8) * w + Dc * inv) >> 8
                     : k == 1 ? ((Sc * w * t >> 8) + Dc * inv) >> 8
                              : (((Sc * t) >> 8) * w >> 8) + (Dc * inv >> 8);
        else
            out[k] = k < 2 ? ((Sc * w * t >> 8) + Dc * inv) >> 8 : (Sc * w * t >> 16) + (Dc * inv >> 8);
    }
    return Pack(o, out);
}

// Expects D to be opaque. For s from 1 to 254 it equals the untinted Blit with d = 255, where o is
// 255 and w is s. At s = 255 the two part: here the source is copied exactly, whereas Blit would
// turn a channel of 255 over black into 254.
uint32_t BlitOntoOpaque(uint32_t S, uint32_t D) {
    const uint32_t s = S >> 24;
    if (s == 255) return S;
    if (s == 0) return D;
    uint32_t out[3];
    for (int k = 0; k < 3; ++k)
        out[k] = k < 2 ? (C(S, k) * s + C(D, k) * (256 - s)) >> 8
                       : (C(S, k) * s >> 8) + (C(D, k) * (256 - s) >> 8);
    return Pack(255, out);
}

// Adds the weighted source to the target and keeps the target's alpha. Without hasAlpha the source
// alpha is ignored altogether, so even a pixel of alpha 0 adds its colour.
uint32_t Add(uint32_t S, uint32_t D, const RgbaColor& tint, bool hasAlpha) {
    const bool white = tint == gWhiteColor;
    const uint32_t s = S >> 24;
    uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
        const uint32_t Sc = C(S, k);
        // The tint's alpha is folded into the channel factor first, with its own truncation: red
        // 200 at alpha 180 becomes 36000 / 255 = 141.
        const uint32_t t = (k == 0 ? tint.red : k == 1 ? tint.green : tint.blue) * tint.alpha / 255;
        // With tint and alpha together, blue truncates twice and the others once. For Sc = 3, t =
        // 128, s = 255, red adds 97920 >> 16 = 1, but blue gets 384 >> 8 = 1 and then 255 >> 8 =
        // 0.
        uint32_t add;
        if (white)
            add = hasAlpha ? Sc * s >> 8 : Sc;
        else if (hasAlpha)
            add = k < 2 ? Sc * t * s >> 16 : ((Sc * t >> 8) * s) >> 8;
        else
            add = Sc * t >> 8;
        out[k] = std::min(C(D, k) + add, 255u);
    }
    return Pack(D >> 24, out);
}

}  // namespace ref

namespace {

// Alphas gather at 0, 255 and the borders of the formulas, and come in runs of one class as in
// real sprites, so that whole vector blocks are transparent, opaque or mixed.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, size_t n, bool opaque) {
    // The repeats are weights: one pick in five gives 0 and three in ten give 255.
    const uint32_t special[] = {0, 1, 2, 127, 128, 254, 255, 255, 255, 0};
    std::vector<uint32_t> out(n);
    size_t runLeft = 0;
    uint32_t runAlpha = 0;
    for (auto& p : out) {
        if (runLeft == 0) {
            // Half the time a run of 1 to 24 pixels starts. Otherwise runLeft stays 0, this pixel
            // takes its own alpha and the next one tosses again.
            runLeft = rng() % 2 ? 1 + rng() % 24 : 0;
            runAlpha = rng() % 2 ? 0 : 255;
        }
        uint32_t a = rng() % 3 == 0 ? special[rng() % 10] : rng() % 256;
        if (runLeft > 0) {
            --runLeft;
            a = runAlpha;
        }
        // Transparent pixels get random colours as well, so a kernel that lets the colour of an
        // alpha 0 pixel through shows up as a difference.
        p = (opaque ? 255 : a) << 24 | (rng() & 0xFFFFFF);
    }
    return out;
}

// Runs the body once for every instruction set the processor has, restoring the default.
template <typename Body>
void ForEachIsa(Body body) {
    const blend::Isa saved = blend::CurrentIsa();
    for (blend::Isa isa : {blend::Isa::kScalar, blend::Isa::kSse2, blend::Isa::kAvx2}) {
        // UseIsa returns false for a set that cannot be used, which is then skipped instead of
        // being tested under the wrong name.
        if (!blend::UseIsa(isa)) continue;
        SCOPED_TRACE(testing::Message() << "instruction set " << static_cast<int>(isa));
        body();
    }
    // Reached after a failed ASSERT too, because that returns from the body alone. The selection
    // is shared by later tests, which would otherwise run on the last set tried.
    blend::UseIsa(saved);
}

// One row of the table below. The flags shape the pixels and images, and together with tint and
// mode they decide which reference formula applies; mode 0 blends and mode 1 adds.
struct Scenario {
    const char* name;
    bool opaqueTarget;
    bool sourceHasAlpha;
    RgbaColor tint;
    int32_t mode;
    bool palettised;
    bool flagTarget = false;  // opaque pixels, but the target says it has alpha
};

}  // namespace

// Every blit path against the reference, over random pixels and rectangles.
TEST(MemoryImageBlit, MatchesTheReferenceFormulas) {
    const Scenario scenarios[] = {
        {"run path onto opaque", true, true, gWhiteColor, 0, false},
        {"run path, palettised source", true, true, gWhiteColor, 0, true},
        {"untinted onto alpha", false, true, gWhiteColor, 0, false},
        {"untinted onto opaque pixels of a target with alpha", true, true, gWhiteColor, 0, false, true},
        {"grey tint", false, true, RgbaColor(128, 128, 128, 200), 0, false},
        {"grey tint onto opaque", true, true, RgbaColor(77, 77, 77, 255), 0, false},
        {"colour tint", false, true, RgbaColor(255, 100, 3, 160), 0, false},
        {"colour tint onto opaque", true, true, RgbaColor(10, 200, 255, 255), 0, false},
        {"additive", false, true, gWhiteColor, 1, false},
        {"additive, source without partial alpha", true, false, gWhiteColor, 1, false},
        {"additive tinted", false, true, RgbaColor(200, 50, 255, 180), 1, false},
        {"additive tinted, no partial alpha", true, false, RgbaColor(200, 50, 255, 180), 1, true},
    };
    std::mt19937 rng(1234);
    ForEachIsa([&] {
    for (const Scenario& sc : scenarios) {
        for (int round = 0; round < 6; ++round) {
            const int32_t sw = 1 + rng() % 70, sh = 1 + rng() % 9;
            // The target is at least as large as the source, so the part chosen below fits and the
            // modulo operands for its position are at least 1.
            const int32_t dw = sw + rng() % 20, dh = sh + rng() % 5;
            std::vector<uint32_t> srcPixels = RandomPixels(rng, size_t(sw) * sh, false);
            // Snaps alpha to 0 or 255 but leaves the colour: 0x7F123456 becomes 0x00123456 and
            // 0x80123456 becomes 0xFF123456.
            if (!sc.sourceHasAlpha)
                for (auto& p : srcPixels) p = (p >> 24) < 128 ? p & 0xFFFFFF : p | 0xFF000000;
            if (sc.palettised)
                for (auto& p : srcPixels) {  // few enough colours
                    // Three alphas and four values per channel leave at most 3 * 4 * 4 * 4 = 192
                    // different pixels, so the conversion asserted below can succeed. The vector
                    // itself is reduced, which keeps the reference on the same values as the
                    // image.
                    const uint32_t a = p >> 24;
                    p = (a < 85 ? 0u : a < 170 ? 0x80u : 0xFFu) << 24 | (p & 0x030303);
                }
            std::vector<uint32_t> dstPixels = RandomPixels(rng, size_t(dw) * dh, sc.opaqueTarget);
            MemoryImage src = MakeFrom(sw, sh, srcPixels);
            if (sc.palettised) {
                ASSERT_TRUE(src.ConvertToPalette());
                if (rng() % 2) src.GetAlphaRunLengths();  // runs built from the palette
            }
            MemoryImage dst = MakeFrom(dw, dh, dstPixels);
            if (sc.flagTarget) dst.SetTransparencyFlags(true, true);
            // Holds just the corner; the sizes on the next line depend on it, so that the part
            // ends inside the source.
            const IntRect part(rng() % sw, rng() % sh, 0, 0);
            const IntRect srcRect(part.x, part.y, 1 + rng() % (sw - part.x), 1 + rng() % (sh - part.y));
            const int32_t x = rng() % (dw - srcRect.width + 1), y = rng() % (dh - srcRect.height + 1);
            dst.Blit(&src, x, y, srcRect, sc.tint, sc.mode);
            ASSERT_EQ(src.IsPalettized(), sc.palettised) << sc.name;  // the source keeps its form
            for (int32_t j = 0; j < dh; ++j)
                for (int32_t i = 0; i < dw; ++i) {
                    const uint32_t D = dstPixels[size_t(j) * dw + i];
                    // Pixels outside the rectangle must keep their old value, so a blit that
                    // writes too far left, right, above or below fails as well.
                    uint32_t expected = D;
                    const bool inside = i >= x && j >= y && i < x + srcRect.width && j < y + srcRect.height;
                    if (inside) {
                        // Maps a target pixel back to its source: with srcRect.x = 3 and x = 5,
                        // target column 7 comes from column 3 + 7 - 5 = 5.
                        const uint32_t S = srcPixels[size_t(srcRect.y + j - y) * sw + srcRect.x + i - x];
                        // The exact-copy formula applies just to an untinted blend onto a target
                        // not flagged as having alpha. A tint or that flag brings the general
                        // formula, even where the target pixels are opaque.
                        if (sc.mode == 1)
                            expected = ref::Add(S, D, sc.tint, src.HasAlpha);
                        else if (sc.opaqueTarget && !sc.flagTarget && sc.tint == gWhiteColor)
                            expected = ref::BlitOntoOpaque(S, D);
                        else
                            expected = ref::Blit(S, D, sc.tint);
                    }
                    ASSERT_EQ(PixelAt(dst, i, j), expected)
                        << sc.name << " at " << i << "," << j << std::hex << " S/D " << D;
                }
            // The word right behind the last pixel must survive, which catches a row kernel that
            // writes past the end of the image.
            ASSERT_EQ(dst.GetBits()[size_t(dw) * dh], kPixelGuardWord);
        }
    }
    });
}

TEST(MemoryImageBlit, ExamplesOfTheBlendRules) {
    struct Case {
        const char* name;
        uint32_t src, dst;
        bool opaqueTarget;
        RgbaColor tint;
        int32_t mode;
        uint32_t expected;
    };
    // Expected values are written out by hand here, so a mistake shared by kernels and reference
    // would still show. In the clamping case 100 plus about 200 exceeds 255, while the alpha 0x7F
    // stays.
    const Case cases[] = {
        {"opaque copied exactly onto opaque", 0xFF123456, 0xFF000000, true, gWhiteColor, 0, 0xFF123456},
        {"white onto transparent black: weight 255", 0xFFFFFFFF, 0x00000000, false, gWhiteColor, 0, 0xFFFEFEFE},
        {"alpha 0 never changes the target", 0x00FFFFFF, 0x40102030, false, gWhiteColor, 0, 0x40102030},
        {"additive of black changes nothing", 0xFF000000, 0x80646464, false, gWhiteColor, 1, 0x80646464},
        {"additive clamps and keeps the target alpha", 0xFFC8C8C8, 0x7F646464, false, gWhiteColor, 1, 0x7FFFFFFF},
        {"tint alpha 0 draws nothing", 0xFFFFFFFF, 0xFF000000, false, RgbaColor(255, 0, 0, 0), 0, 0xFF000000},
    };
    for (const Case& c : cases) {
        MemoryImage src = MakeFilled(1, 1, c.src);
        MemoryImage dst = MakeFilled(1, 1, c.dst);
        // Flagging the target selects the general formula even for a pixel such as 0xFF000000,
        // whose own alpha is full.
        if (!c.opaqueTarget) dst.SetTransparencyFlags(true, true);
        dst.Blit(&src, 0, 0, IntRect(0, 0, 1, 1), c.tint, c.mode);
        EXPECT_EQ(PixelAt(dst, 0, 0), c.expected) << c.name;
    }
    MemoryImage src = MakeFilled(1, 1, 0xFFFFFFFF);
    MemoryImage dst = MakeFilled(1, 1, 0xFF000000);
    dst.Blit(&src, 0, 0, IntRect(0, 0, 1, 1), gWhiteColor, 2);  // unknown mode
    EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF000000u);
    // A source that is not a memory image must leave the target as it was.
    Image notMemory;
    dst.Blit(&notMemory, 0, 0, IntRect(0, 0, 1, 1), gWhiteColor, 0);
    EXPECT_EQ(PixelAt(dst, 0, 0), 0xFF000000u);
}

// The index is the sum of two channels, at most 510. The checks sit at both ends and at the step
// from 255 to 256, where clamping begins.
TEST(MemoryImageBlit, AddClampTable) {
    EXPECT_EQ(gAddClampTable[0], 0);
    EXPECT_EQ(gAddClampTable[255], 255);
    EXPECT_EQ(gAddClampTable[256], 255);
    EXPECT_EQ(gAddClampTable[511], 255);
}

TEST(MemoryImageBlit, StrayRectanglesStayInsideBothImages) {
    MemoryImage src = MakeFilled(4, 4, 0xFFFFFFFF);
    MemoryImage dst = MakeFilled(4, 4, 0xFF000000);
    // Target (1, 1) would need source (-1, -1) and stays black, while (3, 3) receives source (1,
    // 1). The rectangle also reaches beyond the far edges and has to be cut there.
    dst.Blit(&src, 0, 0, IntRect(-2, -2, 8, 8), gWhiteColor, 0);  // source (0, 0) lands at (2, 2)
    EXPECT_EQ(PixelAt(dst, 1, 1), 0xFF000000u);
    EXPECT_EQ(PixelAt(dst, 3, 3), 0xFFFFFFFFu);
    dst.Blit(&src, -100, 50, IntRect(0, 0, 4, 4), gWhiteColor, 1);
    // Height 2 from y = -5 covers rows -5 and -4, wholly above the image.
    dst.FillRect(IntRect(-5, -5, 100, 2), RgbaColor(1, 1, 1, 255), 0);
    EXPECT_EQ(dst.GetBits()[16], kPixelGuardWord);
}

// Sprite-like pixels: long runs of transparent, opaque or mixed alphas, so that long rows hold
// whole vector chunks of one class as well as chunks that change class inside.
std::vector<uint32_t> LongRunPixels(std::mt19937& rng, size_t n, bool opaque) {
    std::vector<uint32_t> out(n);
    size_t i = 0;
    while (i < n) {
        // A quarter of the runs are 1 to 7 pixels long, the others up to 300. The minimum cuts the
        // last run at the end of the vector.
        const size_t run = std::min(n - i, size_t(1 + rng() % (rng() % 4 == 0 ? 7 : 300)));
        const uint32_t kind = rng() % 3;
        for (size_t k = 0; k < run; ++k, ++i) {
            const uint32_t a = opaque || kind == 1 ? 255 : kind == 0 ? 0 : rng() % 256;
            out[i] = a << 24 | (rng() & 0xFFFFFF);
        }
    }
    return out;
}

// Whole images (rows that follow each other in both images) and parts of wide ones, through
// the copy, the run path and the additive blit, on every instruction set.
TEST(MemoryImageBlit, WideRowsAndWholeImagesMatchTheReference) {
    std::mt19937 rng(99);
    // Includes lengths just below, at and just above 128, where a loop over blocks and its
    // remainder meet. The modulo that picks a width must match the number of entries.
    const int32_t widths[] = {1, 7, 33, 64, 127, 128, 129, 200, 517};
    ForEachIsa([&] {
        for (int round = 0; round < 40; ++round) {
            const int32_t w = widths[rng() % 9], h = 1 + rng() % 6;
            const int mode = rng() % 4;  // 0 copy, 1 run path, 2 additive, 3 additive without alpha
            // Modes 0 and 1 both call the blit with mode 0 onto opaque pixels; an entirely opaque
            // source is what makes the first a plain copy.
            std::vector<uint32_t> srcPixels = LongRunPixels(rng, size_t(w) * h, mode == 0);
            if (mode == 3)
                for (auto& p : srcPixels) p = (p >> 24) < 128 ? p & 0xFFFFFF : p | 0xFF000000;
            const std::vector<uint32_t> dstPixels = LongRunPixels(rng, size_t(w) * h, mode < 2);
            MemoryImage src = MakeFrom(w, h, srcPixels);
            MemoryImage dst = MakeFrom(w, h, dstPixels);
            // Half the rounds draw the whole image, the others a part of it.
            const bool whole = rng() % 2 == 0;
            const IntRect part = whole ? IntRect(0, 0, w, h)
                                       : IntRect(rng() % w, 0, 0, h);
            const IntRect srcRect(part.x, 0, whole ? w : 1 + rng() % (w - part.x), h);
            const int32_t x = whole ? 0 : rng() % (w - srcRect.width + 1);
            dst.Blit(&src, x, 0, srcRect, gWhiteColor, mode >= 2 ? 1 : 0);
            for (int32_t j = 0; j < h; ++j)
                for (int32_t i = 0; i < w; ++i) {
                    const uint32_t D = dstPixels[size_t(j) * w + i];
                    uint32_t expected = D;
                    if (i >= x && i < x + srcRect.width) {
                        const uint32_t S = srcPixels[size_t(j) * w + srcRect.x + i - x];
                        expected = mode >= 2 ? ref::Add(S, D, gWhiteColor, src.HasAlpha)
                                             : ref::BlitOntoOpaque(S, D);
                    }
                    ASSERT_EQ(PixelAt(dst, i, j), expected)
                        << "mode " << mode << " width " << w << " at " << i << "," << j;
                }
            ASSERT_EQ(dst.GetBits()[size_t(w) * h], kPixelGuardWord);
        }
    });
}

// The row kernels straight, over long rows at every alignment, on destinations that mix opaque
// runs (the vector blocks) with translucent pixels (the exact division).
TEST(BlendRowKernels, EveryInstructionSetMatchesTheReference) {
    std::mt19937 rng(77);
    // The tint (1, 2, 3, 1) is an edge case: s * 1 / 255 is 0 below s = 255, so a blend draws just
    // the fully opaque pixels, with a = 1.
    const RgbaColor tints[] = {RgbaColor(128, 128, 128, 200), RgbaColor(255, 255, 255, 77),
                               RgbaColor(255, 100, 3, 160), RgbaColor(10, 200, 255, 255),
                               RgbaColor(0, 0, 0, 255), RgbaColor(1, 2, 3, 1)};
    ForEachIsa([&] {
        for (int round = 0; round < 300; ++round) {
            // A length of 0 occurs and must write nothing. Shifts of 0 to 7 pixels move the start
            // by 0 to 28 bytes, which covers the 4-byte steps within a 32-byte vector.
            const size_t n = rng() % 90, shift = rng() % 8;
            const std::vector<uint32_t> src = RandomPixels(rng, n + shift, false);
            const std::vector<uint32_t> dst = RandomPixels(rng, n + shift, rng() % 2 == 0);
            const std::vector<uint32_t> opaqueDst = RandomPixels(rng, n + shift, true);
            const RgbaColor tint = tints[rng() % 6];
            const blend::Tint t{uint32_t(tint.red), uint32_t(tint.green), uint32_t(tint.blue),
                                uint32_t(tint.alpha)};
            const bool hasAlpha = rng() % 2;
            // Pairs a kernel with its formula. The target is a reference and the functions capture
            // the round's variables by reference, so an entry is valid only within its round.
            struct Kernel {
                const char* name;
                const std::vector<uint32_t>& target;
                std::function<void(uint32_t*, const uint32_t*)> run;
                std::function<uint32_t(uint32_t, uint32_t)> expect;
            };
            const Kernel kernels[] = {
                {"BlitRow", dst, [&](uint32_t* d, const uint32_t* s) { blend::BlitRow(d, s, n); },
                 [&](uint32_t S, uint32_t D) { return ref::Blit(S, D, gWhiteColor); }},
                {"BlitRowTinted", dst,
                 [&](uint32_t* d, const uint32_t* s) { blend::BlitRowTinted(d, s, n, t); },
                 [&](uint32_t S, uint32_t D) { return ref::Blit(S, D, tint); }},
                {"BlitRowOntoOpaque", opaqueDst,
                 [&](uint32_t* d, const uint32_t* s) { blend::BlitRowOntoOpaque(d, s, n); },
                 [&](uint32_t S, uint32_t D) { return ref::BlitOntoOpaque(S, D); }},
                {"AddRow", dst, [&](uint32_t* d, const uint32_t* s) { blend::AddRow(d, s, n, hasAlpha); },
                 [&](uint32_t S, uint32_t D) { return ref::Add(S, D, gWhiteColor, hasAlpha); }},
                {"Copy", dst,
                 [&](uint32_t* d, const uint32_t* s) { blend::Copy(blend::Rows::One(d, s, n)); },
                 [&](uint32_t S, uint32_t) { return S; }},
                {"AddRowTinted", dst,
                 [&](uint32_t* d, const uint32_t* s) { blend::AddRowTinted(d, s, n, t, hasAlpha); },
                 [&](uint32_t S, uint32_t D) { return ref::Add(S, D, tint, hasAlpha); }},
            };
            for (const Kernel& k : kernels) {
                std::vector<uint32_t> out = k.target;
                k.run(out.data() + shift, src.data() + shift);
                for (size_t i = 0; i < n + shift; ++i) {
                    // Pixels before the shift must be untouched. Source and target are shifted
                    // alike, so one index serves both.
                    const uint32_t expected = i < shift ? k.target[i] : k.expect(src[i], k.target[i]);
                    ASSERT_EQ(out[i], expected) << k.name << " pixel " << i << " of " << n << std::hex
                                                << " S " << src[i] << " D " << k.target[i];
                }
            }
        }
    });
}

// The integer shortcuts the vector kernels rely on, over every input.
TEST(BlendRowKernels, ArithmeticShortcutsHoldForEveryInput) {
    // The factor is 2^23 / 255 rounded up: 254 gives 8355838, still below 2^23 = 8388608, and 255
    // gives 8388735, just above. The product for 65535 fits 32 bits only unsigned, hence the u.
    for (uint32_t x = 0; x < 65536; ++x) ASSERT_EQ(x / 255, (x * 0x8081u) >> 23) << x;
    // Follows from c * 255 = c * 256 - c: for c = 200, 51000 >> 8 = 199. Full weight thus takes
    // one step off any channel except 0.
    for (uint32_t c = 0; c < 256; ++c) ASSERT_EQ(c * 255 >> 8, c == 0 ? 0 : c - 1) << c;
    // The additive amount c·a >> 8 as the high half of 16-bit products with a << 8.
    for (uint32_t c = 0; c < 256; ++c)
        for (uint32_t a = 0; a < 256; ++a) {
            ASSERT_EQ((c * (a << 8)) >> 16, c * a >> 8) << c << " " << a;
            // The same amount left in the upper byte of a 16-bit lane: the high half of the
            // product is c * a, and the mask drops its low byte. The largest product, 65280
            // squared, still fits 32 bits.
            ASSERT_EQ(((c << 8) * (a << 8)) >> 16 & 0xFF00, (c * a >> 8) << 8) << c << " " << a;
        }
    // Onto an opaque destination the new alpha is 255 and the weight the source alpha.
    for (uint32_t a = 1; a < 256; ++a) {
        const uint32_t o = 255 + (255 - 255) * a / 255;
        ASSERT_EQ(o, 255u);
        ASSERT_EQ(255 * a / o, a);
    }
}

// Fast stretching samples (int)(x + j·fx) and blends each sample with the blit formula.
TEST(MemoryImageStretch, FastMatchesTheReferenceOnEveryInstructionSet) {
    std::mt19937 rng(5);
    ForEachIsa([&] {
        for (int round = 0; round < 40; ++round) {
            const int32_t sw = 1 + rng() % 30, sh = 1 + rng() % 6;
            const int32_t dw = 1 + rng() % 70, dh = 1 + rng() % 8;
            const std::vector<uint32_t> srcPixels = RandomPixels(rng, size_t(sw) * sh, false);
            const std::vector<uint32_t> dstPixels = RandomPixels(rng, size_t(dw) * dh, rng() % 2 == 0);
            MemoryImage src = MakeFrom(sw, sh, srcPixels);
            MemoryImage dst = MakeFrom(dw, dh, dstPixels);
            const IntRect part(rng() % sw, rng() % sh, 0, 0);
            const IntRect srcRect(part.x, part.y, 1 + rng() % (sw - part.x), 1 + rng() % (sh - part.y));
            const RgbaColor tint = rng() % 2 ? gWhiteColor : RgbaColor(200, 150, 100, 200);
            dst.BlitStretched(&src, IntRect(0, 0, dw, dh), srcRect, IntRect(0, 0, dw, dh), tint, 0, true);
            const double fx = double(srcRect.width) / dw, fy = double(srcRect.height) / dh;
            for (int32_t j = 0; j < dh; ++j)
                for (int32_t i = 0; i < dw; ++i) {
                    // Truncation picks the sample: for srcRect.x = 3, width 5 and dw = 10, column
                    // 3 reads 4.5, so 4, and the last column reads 7.5, so 7, the final one of the
                    // part. Multiplying anew for each column keeps rounding errors from adding up.
                    const int32_t sx = static_cast<int32_t>(srcRect.x + i * fx);
                    const int32_t sy = static_cast<int32_t>(srcRect.y + j * fy);
                    const uint32_t D = dstPixels[size_t(j) * dw + i];
                    // The general formula is expected even where the target is opaque and the tint
                    // white, unlike the unscaled blit, so an opaque white sample over black gives
                    // 254.
                    const uint32_t expected = ref::Blit(srcPixels[size_t(sy) * sw + sx], D, tint);
                    ASSERT_EQ(PixelAt(dst, i, j), expected) << i << "," << j << " round " << round;
                }
            ASSERT_EQ(dst.GetBits()[size_t(dw) * dh], kPixelGuardWord);
        }
    });
}
