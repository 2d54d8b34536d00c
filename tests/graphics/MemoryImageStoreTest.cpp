/*
 * Checks how MemoryImage keeps one picture in several forms: 32-bit pixels, a palette with byte
 * indices, and data derived for drawing, such as premultiplied pixels and run lengths. The tests
 * move a picture from one form to another and compare the pixels, the alpha flags and the change
 * count with worked values or with a slower, plainer route. Many look at the fields directly, and
 * there the order matters, because GetBits rebuilds the 32-bit store and drops the palette. Sizes
 * and arrays that cannot be stored must be refused with the image left as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/VornAppBase.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/graphics/ImageFixtures.h"

namespace {

// Copies the runs into a vector while the image is still alive, since the pointer leads into data
// the image holds.
std::vector<uint8_t> RunRow(const std::vector<uint32_t>& row) {
    MemoryImage image = MakeFrom(static_cast<int32_t>(row.size()), 1, row);
    const uint8_t* runs = image.GetAlphaRunLengths();
    return std::vector<uint8_t>(runs, runs + row.size());
}

}  // namespace

TEST(MemoryImage, AlphaRunLengths) {
    // Each entry counts the pixels from its own position to the end of its run, so a drawing loop
    // may start anywhere in a row and still know how far it can go.
    EXPECT_EQ(RunRow({0xFF000000, 0xFF000000, 0xFF000000}), (std::vector<uint8_t>{3, 2, 1}));
    // Runs are split by kind of alpha, not by colour: 0x00FFFFFF and 0x00000000 are both fully
    // transparent and form a run of 2, the half-transparent pixel stands alone, and the two opaque
    // pixels share the last run.
    EXPECT_EQ(RunRow({0x00FFFFFF, 0x00000000, 0x80123456, 0xFF000000, 0xFFFFFFFF}),
              (std::vector<uint8_t>{2, 1, 1, 2, 1}));

    // A run length must fit in a byte. Pixel i has 300 − i pixels left, so pixels 0 to 44 are
    // capped at 255, pixel 45 has exactly 255 and pixel 46 has 254.
    std::vector<uint8_t> long300 = RunRow(std::vector<uint32_t>(300, 0xFF102030));
    for (int i = 0; i < 46; ++i) ASSERT_EQ(long300[i], 255) << i;
    for (int i = 46; i < 300; ++i) ASSERT_EQ(long300[i], 300 - i) << i;

    // Runs stop at the end of a row even when the next row goes on with the same kind of pixel, so
    // a column one pixel wide holds nothing but ones.
    MemoryImage column = MakeFilled(1, 4, 0x80FFFFFF);
    const uint8_t* runs = column.GetAlphaRunLengths();
    for (int y = 0; y < 4; ++y) EXPECT_EQ(runs[y], 1);

    // Were runs to cross rows, this block would read 6, 5, 4, 3, 2, 1.
    MemoryImage block = MakeFilled(3, 2, 0xFF000000);
    runs = block.GetAlphaRunLengths();
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 6), (std::vector<uint8_t>{3, 2, 1, 3, 2, 1}));
}

TEST(MemoryImage, AdditiveRunLengthsSeparateBlackFromColour) {
    // Opaque black and transparent black both add nothing to the target, so they share the first
    // run of 2 in spite of their different alphas.
    MemoryImage image = MakeFrom(5, 1, {0xFF000000, 0x00000000, 0xFF010000, 0x01FFFFFF, 0xFF000000});
    const uint8_t* runs = image.GetAdditiveRunLengths(nullptr);
    // 0x01FFFFFF premultiplies to colour 0 on a 32-bit display: ((255·2) >> 8) = 1, so it counts
    // as coloured; the last pixel is black again.
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 5), (std::vector<uint8_t>{2, 1, 2, 1, 1}));
}

TEST(MemoryImage, AlphaFlagsAndForcedFlags) {
    MemoryImage opaque = MakeFilled(2, 2, 0xFF112233);
    EXPECT_FALSE(opaque.HasTrans);
    EXPECT_FALSE(opaque.HasAlpha);
    MemoryImage mixed = MakeFrom(3, 1, {0x00000000, 0x80000000, 0xFF000000});
    EXPECT_TRUE(mixed.HasTrans);
    EXPECT_TRUE(mixed.HasAlpha);

    MemoryImage forced = MakeFilled(2, 2, 0xFF000000);
    // The fill blends alpha 128 over opaque black, which leaves alpha 255, so the pixels
    // themselves have no holes. HasTrans stays true because the forced flags win over both the
    // fill and an explicit analysis.
    forced.SetTransparencyFlags(true, false);
    forced.FillRect(IntRect(0, 0, 1, 1), RgbaColor(1, 2, 3, 128), 0);
    forced.AnalyzeAlpha();
    EXPECT_TRUE(forced.HasTrans);
    EXPECT_FALSE(forced.HasAlpha);

    MemoryImage created(nullptr);
    created.Create(4, 3);
    // A newly created image is fully transparent, yet reports partial alpha too, so code drawing
    // it before any analysis must be ready for both.
    EXPECT_TRUE(created.HasTrans && created.HasAlpha);
    EXPECT_EQ(PixelAt(created, 3, 2), 0u);
    // 4 · 3 pixels take indices 0 to 11; the guard word sits right behind them.
    EXPECT_EQ(created.GetBits()[12], kPixelGuardWord);
}

TEST(MemoryImage, PixelChangesDropCachesAndCountChanges) {
    MemoryImage image = MakeFilled(4, 4, 0xFF00FF00);
    // Builds the three derived arrays first, so that the null checks below prove the fill dropped
    // them and not that they were never made.
    image.GetAlphaRunLengths();
    image.GetPremultipliedScreenBits(nullptr);
    image.GetAdditiveRunLengths(nullptr);
    // Read after the arrays are built, so the difference of 1 belongs to the fill alone.
    const int32_t before = image.mBitsChangedCount;
    image.FillRect(IntRect(1, 1, 2, 2), RgbaColor(255, 0, 0, 255), 0);
    EXPECT_EQ(image.mBitsChangedCount, before + 1);
    EXPECT_EQ(image.RLAlpha, nullptr);
    EXPECT_EQ(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.RLAdditive, nullptr);
    EXPECT_TRUE(image.mAlphaStale);
}

TEST(MemoryImage, FillRectBlend) {
    struct Case {
        uint32_t dest;
        RgbaColor color;
        uint32_t expected;
    };
    // With d the alpha already there and a the fill's alpha, the new alpha is o = d + (255 −
    // d)·a/255 and the fill's weight is w = 255·a/o, both rounded down. The old colour gets weight
    // 256 − w: in the last case 255·154 >> 8 = 153 = 0x99, where a weight of 255 − w would give
    // 0x98.
    const Case cases[] = {
        {0xFF000000, RgbaColor(10, 20, 30, 255), 0xFF0A141E},  // opaque colour stored
        // alpha 128 over opaque: o = 255, w = 128: (200·128 + 0·128) >> 8 = 100
        {0xFF000000, RgbaColor(200, 100, 50, 128), 0xFF643219},
        // over transparent black: o = 128, w = 255: (200·255) >> 8 = 199
        {0x00000000, RgbaColor(200, 100, 50, 128), 0x80C76331},
        // alpha 64 over alpha 128: o = 128 + 127·64/255 = 159, w = 255·64/159 = 102
        {0x80FFFFFF, RgbaColor(0, 0, 0, 64), 0x9F999999},
    };
    for (const Case& c : cases) {
        // The second pixel lies outside the filled rectangle and shows that the fill stays within
        // it.
        MemoryImage image = MakeFilled(2, 1, c.dest);
        image.FillRect(IntRect(0, 0, 1, 1), c.color, 0);
        EXPECT_EQ(PixelAt(image, 0, 0), c.expected) << std::hex << c.dest;
        EXPECT_EQ(PixelAt(image, 1, 0), c.dest);
    }
}

TEST(MemoryImage, PalettisationKeepsThePicture) {
    std::vector<uint32_t> pixels(256);
    // The greys run from white down to black, so order of appearance and order of value differ:
    // pixel 37 gets index 37, where a palette sorted by value would give 218.
    for (uint32_t i = 0; i < 256; ++i) pixels[i] = 0xFF000000u | (255 - i) * 0x10101u;
    MemoryImage image = MakeFrom(16, 16, pixels);
    ASSERT_TRUE(image.ConvertToPalette());
    EXPECT_TRUE(image.IsPalettized());
    // Conversion releases the 32-bit store, so from here on the table and indices are the picture.
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_TRUE(image.mWantPal);
    // Palette entries in order of first appearance.
    EXPECT_EQ(image.mColorTable[0], pixels[0]);
    EXPECT_EQ(image.mColorTable[200], pixels[200]);
    EXPECT_EQ(image.mColorIndices[37], 37);
    // The copy is made while the source is palettised and must own its table and indices: the next
    // GetBits on the source discards the source's palette, and the copy still has to expand
    // correctly afterwards.
    MemoryImage copy(image);
    EXPECT_TRUE(copy.IsPalettized());
    // Both GetBits calls form one range, so the second must return the array the first one
    // rebuilt.
    EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + 256), pixels);
    EXPECT_FALSE(image.IsPalettized());
    EXPECT_EQ(std::vector<uint32_t>(copy.GetBits(), copy.GetBits() + 256), pixels);

    pixels.push_back(0xFF123456);  // 257 colours
    MemoryImage tooMany = MakeFrom(257, 1, pixels);
    // An index is one byte, so a 257th colour cannot be stored. The refusal also withdraws the
    // request in mWantPal and leaves the pixels intact.
    tooMany.mWantPal = true;
    EXPECT_FALSE(tooMany.ConvertToPalette());
    EXPECT_FALSE(tooMany.mWantPal);
    EXPECT_EQ(PixelAt(tooMany, 256, 0), 0xFF123456u);

    // Repeated colours share entries, whatever their values.
    const std::vector<uint32_t> few = {5, 1, 9, 5, 1, 7, 9, 0xFFFFFFFF, 7, 0};
    // The values 0 and 0xFFFFFFFF appear among the colours on purpose: every 32-bit value is a
    // legal colour, so a lookup may not reserve one of them to mark an empty slot.
    uint8_t indices[10];
    uint32_t palette[256];
    ASSERT_TRUE(BuildPaletteIndices(few.data(), indices, 10, 1, palette));
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 10),
              (std::vector<uint8_t>{0, 1, 2, 0, 1, 3, 2, 4, 3, 5}));
    // Runs of one colour, across row ends too, take the run's entry.
    const std::vector<uint32_t> runs = {3, 3, 3, 8, 8, 3, 8, 2, 2, 2};
    ASSERT_TRUE(BuildPaletteIndices(runs.data(), indices, 5, 2, palette));
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 10),
              (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 1, 2, 2, 2}));
    // Three colours are in use; the fourth entry repeats the first colour, which is how unused
    // entries are filled.
    EXPECT_EQ(std::vector<uint32_t>(palette, palette + 4), (std::vector<uint32_t>{3, 8, 2, 3}));
}

// The palette of first appearance, built the plain way: a linear search of the colours so far.
bool ReferencePalette(const std::vector<uint32_t>& pixels, std::vector<uint8_t>& indices, std::vector<uint32_t>& palette) {
    palette.clear();
    indices.clear();
    for (uint32_t color : pixels) {
        const auto at = std::find(palette.begin(), palette.end(), color);
        // Fails on the first new colour that meets a full table; exactly 256 colours still fit,
        // and further repeats of them do no harm.
        if (at == palette.end() && palette.size() == 256) return false;
        if (at == palette.end()) palette.push_back(color);
        indices.push_back(static_cast<uint8_t>(std::find(palette.begin(), palette.end(), color) - palette.begin()));
    }
    // Pads with the first colour, so that a comparison of all 256 entries is well defined.
    palette.resize(256, palette.empty() ? 0 : palette[0]);
    return true;
}

TEST(MemoryImage, PaletteIndicesMatchAPlainSearchBitForBit) {
    // The fixed seed makes the sequence of random numbers the same on each run, so a failure can
    // be repeated.
    std::mt19937 random(7);
    struct Case {
        const char* what;
        std::vector<uint32_t> colours;  // the picture draws from these
    };
    std::vector<Case> cases;
    auto spread = [](uint32_t n, uint32_t step) {
        std::vector<uint32_t> c(n);
        for (uint32_t i = 0; i < n; ++i) c[i] = i * step;
        return c;
    };
    cases.push_back({"one colour", {0x80FF00FF}});
    cases.push_back({"two colours", {0, 0xFFFFFFFF}});
    cases.push_back({"neighbouring values", spread(200, 1)});
    // These two sets share all their low bits: the first differs in bits 24 to 31, the second in
    // bits 22 to 29. A lookup that picks its slot from the low bits alone would send the whole set
    // to one place.
    cases.push_back({"only the top byte differs", spread(256, 1u << 24)});
    cases.push_back({"steps of a power of two", spread(256, 1u << 22)});
    // Step 255 gives 0xFFFFFFFF and step 256 wraps to 0x01010100, which equals none of the earlier
    // values, so there really are 257 colours and the build must fail.
    cases.push_back({"257 steps", spread(257, 0x01010101)});
    std::vector<uint32_t> scattered(256);
    for (uint32_t& c : scattered) c = random();
    cases.push_back({"256 scattered", scattered});
    scattered.push_back(random());
    cases.push_back({"257 scattered", scattered});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int runs : {0, 1}) {
            // Every colour at least once, then random pixels, with runs or without.
            std::vector<uint32_t> pixels = c.colours;
            std::shuffle(pixels.begin(), pixels.end(), random);
            while (pixels.size() < 3000) {
                const uint32_t colour = c.colours[random() % c.colours.size()];
                // Runs of 1 to 9 pixels test the handling of repeated neighbours; single pixels
                // test the lookup itself.
                pixels.insert(pixels.end(), runs ? 1 + random() % 9 : 1, colour);
            }
            const int32_t width = 50;
            // Cuts the tail to whole rows, for example 3008 pixels to 3000. The guaranteed colours
            // fill at most the first 257 places, so the cut cannot remove one.
            pixels.resize(pixels.size() / width * width);
            std::vector<uint8_t> expectedIndices;
            std::vector<uint32_t> expectedPalette;
            const bool fits = ReferencePalette(pixels, expectedIndices, expectedPalette);
            std::vector<uint8_t> indices(pixels.size());
            std::vector<uint32_t> palette(256);
            ASSERT_EQ(BuildPaletteIndices(pixels.data(), indices.data(), width,
                                          static_cast<int32_t>(pixels.size()) / width, palette.data()),
                      fits);
            // After a refusal the output arrays are not compared, as nothing is required of their
            // contents.
            if (!fits) continue;
            EXPECT_EQ(indices, expectedIndices);
            EXPECT_EQ(palette, expectedPalette);
        }
    }
}

// Taking decoded pixels straight into palette form leaves what SetBits, the alpha analysis
// and ConvertToPalette leave.
TEST(MemoryImage, PixelsTakenAsPaletteEqualSetBitsThenPalettisation) {
    // Alpha rises while the grey falls, which gives 256 different pixels with each alpha value
    // once.
    std::vector<uint32_t> ramp(256);
    for (uint32_t i = 0; i < 256; ++i) ramp[i] = (i << 24) | (255 - i) * 0x10101u;  // alphas 0..255
    std::vector<uint32_t> tooMany = ramp;
    tooMany.push_back(0xFF123456);
    struct Case {
        const char* what;
        int32_t width, height;
        std::vector<uint32_t> pixels;
    };
    const Case cases[] = {
        {"opaque runs across rows", 3, 2, {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF}},
        {"holes, no partial alpha", 2, 2, {0x00000000, 0xFF102030, 0xFF102030, 0x00FFFFFF}},
        {"partial alpha, no holes", 4, 1, {0x80FFFFFF, 0xFF000000, 0x01020304, 0x80FFFFFF}},
        {"256 colours, every alpha", 16, 16, ramp},
        {"257 colours", 257, 1, tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryImage reference = MakeFrom(c.width, c.height, c.pixels);
        // The longer route is the yardstick, for the result as well as for whether the picture
        // fits a palette at all.
        const bool converted = reference.ConvertToPalette();

        MemoryImage taken = MakeFilled(2, 2, 0x80402010);  // an earlier picture is replaced
        ASSERT_TRUE(taken.ConvertToPalette());
        const int32_t changes = taken.mBitsChangedCount;
        ASSERT_EQ(taken.SetBitsAsPalette(c.pixels.data(), c.width, c.height), converted);
        // A refused picture must leave the earlier one whole: size, change count and pixels, even
        // though that picture itself was held as a palette.
        if (!converted) {
            EXPECT_EQ(taken.GetWidth(), 2) << "left as it was";
            EXPECT_EQ(taken.mBitsChangedCount, changes);
            EXPECT_EQ(PixelAt(taken, 1, 1), 0x80402010u);
            continue;
        }
        const size_t count = c.pixels.size();
        EXPECT_EQ(taken.GetWidth(), c.width);
        EXPECT_EQ(taken.GetHeight(), c.height);
        EXPECT_EQ(taken.mBits, nullptr);
        EXPECT_TRUE(taken.mWantPal);
        // Replacing size, palette and indices counts as one change, so users that compare the
        // count see a single new picture.
        EXPECT_EQ(taken.mBitsChangedCount, changes + 1);
        EXPECT_EQ(taken.GetHasTransparency(), reference.GetHasTransparency());
        EXPECT_EQ(taken.GetHasPartialAlpha(), reference.GetHasPartialAlpha());
        EXPECT_EQ(std::vector<uint32_t>(taken.mColorTable.get(), taken.mColorTable.get() + 256),
                  std::vector<uint32_t>(reference.mColorTable.get(), reference.mColorTable.get() + 256));
        EXPECT_EQ(std::vector<uint8_t>(taken.mColorIndices.get(), taken.mColorIndices.get() + count),
                  std::vector<uint8_t>(reference.mColorIndices.get(), reference.mColorIndices.get() + count));
        // This check comes last because GetBits expands the picture and drops the palette examined
        // above.
        EXPECT_EQ(std::vector<uint32_t>(taken.GetBits(), taken.GetBits() + count), c.pixels);
    }

    MemoryImage empty(nullptr);
    // Null pixels, a zero width and a negative height are refused before any store is made.
    EXPECT_FALSE(empty.SetBitsAsPalette(nullptr, 1, 1));
    EXPECT_FALSE(empty.SetBitsAsPalette(ramp.data(), 0, 1));
    EXPECT_FALSE(empty.SetBitsAsPalette(ramp.data(), 1, -1));
    EXPECT_FALSE(empty.IsPalettized());
}

TEST(MemoryImage, PurgedImageComesBackFromTheDisplayCache) {
    MemoryImage image = MakeFrom(2, 2, {0xFF102030, 0xFFFFFFFF, 0x80FF0000, 0x00000000});
    // Drops the 32-bit pixels but keeps the premultiplied ones in NativeAlpha, from which GetBits
    // then has to rebuild the picture.
    image.FreePixelCopies();
    EXPECT_EQ(image.mBits, nullptr);
    ASSERT_NE(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.NativeAlpha[2], 0x80800000u);  // (255·129) >> 8 = 128
    const uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[0], 0xFF102030u);  // opaque colours come back exactly
    EXPECT_EQ(bits[1], 0xFFFFFFFFu);
    // Premultiplying rounds down and dividing again cannot restore what was lost, so 255 comes
    // back as 254. A partly transparent pixel may therefore change slightly on such a round trip.
    EXPECT_EQ(bits[2], 0x80FE0000u);  // 128·256/129 = 254
    EXPECT_EQ(bits[4], kPixelGuardWord);

    // A 16-bit 5-6-5 display keeps the top bits of each channel.
    DDInterface display565(16, 0xF800, 0x7E0, 0x1F);
    MemoryImage small = MakeFilled(1, 1, 0xFFFFFFFF);
    // The alpha stays in the top byte while the low 16 bits hold the display's pixel: 0xF800 |
    // 0x7E0 | 0x1F = 0xFFFF.
    EXPECT_EQ(small.GetPremultipliedScreenBits(&display565)[0], 0xFF00FFFFu);
}

// Pixels handed over whole become the image's store without a copy, and leave the image as
// SetBits leaves it: the pixels, the guard word after them, the alpha flags, no palette.
TEST(MemoryImage, AdoptedPixelsEqualSetBits) {
    struct Case {
        const char* what;
        int32_t width, height;
        std::vector<uint32_t> pixels;
        bool analyze;
    };
    const Case cases[] = {
        {"opaque", 3, 2, std::vector<uint32_t>(6, 0xFF112233), true},
        {"holes", 2, 2, {0x00000000, 0xFF102030, 0xFF102030, 0x00FFFFFF}, true},
        {"partial alpha", 4, 1, {0x80FFFFFF, 0xFF000000, 0x01020304, 0x80FFFFFF}, true},
        {"not analysed", 1, 2, {0x00000000, 0x80808080}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t count = c.pixels.size();
        MemoryImage reference = MakeFilled(2, 2, 0x80402010);
        ASSERT_TRUE(reference.ConvertToPalette());
        reference.SetBits(c.pixels.data(), c.width, c.height, c.analyze);

        MemoryImage adopted = MakeFilled(2, 2, 0x80402010);  // a palettised earlier picture is replaced
        ASSERT_TRUE(adopted.ConvertToPalette());
        const int32_t changes = adopted.mBitsChangedCount;
        // One element more than there are pixels: the image writes its guard word there, as it
        // cannot enlarge an array it takes over.
        auto bits = platform::MakeLargeArray<uint32_t>(count + 1);
        std::copy(c.pixels.begin(), c.pixels.end(), bits.get());
        // The address must be noted before the move, which leaves bits empty.
        const uint32_t* store = bits.get();
        ASSERT_TRUE(adopted.AdoptBits(std::move(bits), c.width, c.height, c.analyze));
        EXPECT_EQ(adopted.mBits.get(), store) << "kept, not copied";
        EXPECT_EQ(adopted.mBits[count], kPixelGuardWord);
        EXPECT_FALSE(adopted.IsPalettized());
        EXPECT_EQ(adopted.mBitsChangedCount, changes + 1);
        EXPECT_EQ(adopted.GetWidth(), c.width);
        EXPECT_EQ(adopted.GetHeight(), c.height);
        EXPECT_EQ(adopted.GetHasTransparency(), reference.GetHasTransparency());
        EXPECT_EQ(adopted.GetHasPartialAlpha(), reference.GetHasPartialAlpha());
        EXPECT_EQ(std::vector<uint32_t>(adopted.GetBits(), adopted.GetBits() + count), c.pixels);
    }

    // An array with no room for the guard word, a size the store cannot hold, or no array:
    // refused, the image left as it was.
    MemoryImage kept = MakeFilled(1, 1, 0xFF0000FF);
    // A 2 × 2 picture needs 4 pixels and the guard word, so 4 elements are one too few.
    EXPECT_FALSE(kept.AdoptBits(platform::MakeLargeArray<uint32_t>(4), 2, 2, true));
    EXPECT_FALSE(kept.AdoptBits(platform::MakeLargeArray<uint32_t>(4), -1, 2, true));
    EXPECT_FALSE(kept.AdoptBits(platform::MakeLargeArray<uint32_t>(4), 70000, 70000, true));
    EXPECT_FALSE(kept.AdoptBits(nullptr, 1, 1, true));
    EXPECT_EQ(kept.GetWidth(), 1);
    EXPECT_EQ(PixelAt(kept, 0, 0), 0xFF0000FFu);
}

TEST(MemoryImage, SizesThatCannotBeAddressedAreRefused) {
    // 70000 · 70000 is 4,900,000,000, which wraps to 605,032,704. That looks like a usable size,
    // so the product has to be checked in a wider type or before multiplying.
    EXPECT_EQ(MemoryImage::AllocateBits(70000, 70000), nullptr);  // wraps 32 bits
    EXPECT_EQ(MemoryImage::AllocateBits(-1, 5), nullptr);
    MemoryImage huge(nullptr);
    huge.Create(0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_EQ(huge.GetBits(), nullptr);
    huge.Clear();  // no store: nothing happens
    huge.FillRect(IntRect(0, 0, 10, 10), RgbaColor(1, 2, 3, 255), 0);
    MemoryImage empty(nullptr);
    // A null result thus means that the store was refused, not that the picture is empty.
    EXPECT_NE(empty.GetBits(), nullptr);  // 0 x 0 has just the guard word
}

TEST(MemoryImage, RegistersWithTheApplication) {
    // The application has to exist before the images and outlive them: they enter its set when
    // constructed and leave it when destroyed, which the inner scope forces before the last check.
    VornAppBase app;
    {
        MemoryImage image;  // the process's application
        MemoryImage other(&app);
        EXPECT_EQ(app.mMemoryImageSet.size(), 2u);
        image.mWantPal = true;
        // The vector is a temporary that ends with this statement, so SetBits has to copy the
        // pixels. It does not act on mWantPal itself; the conversion waits for
        // ApplyImageDeferredFlags.
        image.SetBits(std::vector<uint32_t>(4, 0xFF000000).data(), 2, 2, false);
        app.ApplyImageDeferredFlags();
        EXPECT_TRUE(image.IsPalettized());
        // A copied image must enter the set in its own right, or the application would miss it
        // when it walks the images.
        MemoryImage copy(image);
        EXPECT_EQ(app.mMemoryImageSet.size(), 3u);
    }
    EXPECT_TRUE(app.mMemoryImageSet.empty());
}
