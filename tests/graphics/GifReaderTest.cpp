/*
 * Builds GIF files in memory with a test encoder, decodes them with ImageLib and compares the
 * pixels with those computed directly from the source frames. Frames come from a seeded generator,
 * so a failure repeats with the same data. The tests go from whole files, through frame placement
 * and headers that must be refused, to files cut short at many lengths and codes that make no
 * sense. The last one reads files from disk, including some written by ImageMagick if it is
 * installed.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/GifTestEncoder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

using testing_support::EncodeGif;
using testing_support::GifTestFile;
using testing_support::GifTestFrame;

namespace {

// The bytes travel in a std::string, which may hold zeros, so the length comes from size() and not
// from a terminator.
std::unique_ptr<ImageLib::Image> Decode(const std::string& bytes) {
    return ImageLib::DecodeGIF(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Copies the pixels through a pair of pointers. The width is widened to size_t before multiplying
// so that the product is not computed in int.
std::vector<uint32_t> Pixels(const ImageLib::Image& image) {
    return {image.GetBits(), image.GetBits() + size_t(image.GetWidth()) * image.GetHeight()};
}

// Entries rise by 0x010203 from 0x400000, so entry 1 is 0x410203, and the mask drops what passes
// 24 bits. Up to 256 entries are all different, because the low byte moves by 3 each time; a wrong
// index therefore shows up as a wrong colour.
std::vector<uint32_t> Palette(int count) {
    std::vector<uint32_t> table;
    for (int i = 0; i < count; ++i) table.push_back(uint32_t(i * 0x010203 + 0x400000) & 0xFFFFFF);
    return table;
}

// What a decoder must produce: indices through the table, opaque, transparent as 0.
std::vector<uint32_t> Expected(const GifTestFrame& frame, const std::vector<uint32_t>& table) {
    std::vector<uint32_t> out;
    for (uint8_t index : frame.indices) {
        // The transparent index is tested first and is not looked up in the table. Any other index
        // must lie inside the table, as there is no range check here.
        out.push_back(int(index) == frame.transparentIndex ? 0u : 0xFF000000u | table[index]);
    }
    return out;
}

// The same seed gives the same frame on every platform, since the output of mt19937 is fixed by
// the standard. Indices stay below colors, which may be at most 256 to fit a byte.
GifTestFrame NoisyFrame(int width, int height, int colors, unsigned seed) {
    std::mt19937 random(seed);
    GifTestFrame frame;
    frame.width = width;
    frame.height = height;
    for (int i = 0; i < width * height; ++i) {
        // Runs of repeated indices with noise: long strings and many new codes.
        frame.indices.push_back(static_cast<uint8_t>(random() % 4 == 0 ? random() % colors : (i / 3) % colors));
    }
    return frame;
}

// Each case changes one property of a common base file or frame, and the decoded image must match
// the source in size and in every pixel.
TEST(GifReader, DecodesFramesLikeTheirSource) {
    struct Case {
        const char* name;
        GifTestFile file;
    };
    // Takes the file by value, so adding a frame leaves base and its variants unchanged for the
    // cases that follow.
    auto withFrame = [](GifTestFile file, GifTestFrame frame) {
        file.frames.push_back(std::move(frame));
        return file;
    };
    GifTestFile base;
    base.globalTable = Palette(16);
    GifTestFile version87 = base;
    version87.version = "GIF87a";
    GifTestFile manyColors = base;
    manyColors.globalTable = Palette(256);
    GifTestFile clears = manyColors;
    clears.clearEvery = 37;
    GifTestFile deferred = manyColors;
    deferred.deferredClear = true;
    GifTestFile wideCodes = base;
    // Codes start one bit wider than the minimum size, so 11 starts at 12 bits, the widest a GIF
    // code can be.
    wideCodes.minimumCodeSize = 11;
    GifTestFrame transparent = NoisyFrame(7, 5, 16, 1);
    transparent.transparentIndex = 5;
    // Interlaced rows are stored in four passes. For height 10 these are rows 0 and 8, then 4,
    // then 2 and 6, then the odd rows. For height 3 the second pass has no rows at all and must be
    // skipped.
    GifTestFrame interlaced10 = NoisyFrame(6, 10, 16, 2);
    interlaced10.interlaced = true;
    GifTestFrame interlaced3 = NoisyFrame(4, 3, 16, 3);
    interlaced3.interlaced = true;
    GifTestFrame local = NoisyFrame(5, 4, 4, 4);
    // These colours differ from the global ones, so using the wrong table would change the pixels.
    local.localTable = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};

    const Case cases[] = {
        {"GIF89a", withFrame(base, NoisyFrame(9, 7, 16, 5))},
        {"GIF87a", withFrame(version87, NoisyFrame(9, 7, 16, 5))},
        {"transparent index 5", withFrame(base, transparent)},
        {"interlaced, height 10", withFrame(base, interlaced10)},
        {"interlaced, height 3", withFrame(base, interlaced3)},
        {"local colour table", withFrame(base, local)},
        {"code size grows to 12 and the table is cleared", withFrame(manyColors, NoisyFrame(160, 120, 256, 6))},
        {"clear codes in the middle", withFrame(clears, NoisyFrame(40, 30, 256, 7))},
        {"full table kept without clearing", withFrame(deferred, NoisyFrame(160, 120, 256, 8))},
        {"minimum code size 11", withFrame(wideCodes, NoisyFrame(20, 10, 16, 9))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GifTestFrame& frame = c.file.frames[0];
        auto image = Decode(EncodeGif(c.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), frame.width);
        EXPECT_EQ(image->GetHeight(), frame.height);
        // A frame's own table replaces the global one when it has entries.
        EXPECT_EQ(Pixels(*image), Expected(frame, frame.localTable.empty() ? c.file.globalTable : frame.localTable));
    }
}

// The first frame sits at (3, 2) on a 20 x 20 screen, yet the result is 6 x 4 and starts at its
// own corner. The second frame would fill the screen and must leave no trace.
TEST(GifReader, AnimationGivesTheFirstFrameAtItsOwnSize) {
    GifTestFile file;
    file.globalTable = Palette(4);
    file.screenWidth = 20;
    file.screenHeight = 20;
    file.animationBlock = true;
    GifTestFrame first = NoisyFrame(6, 4, 4, 10);
    first.left = 3;
    first.top = 2;
    GifTestFrame second = NoisyFrame(20, 20, 4, 11);
    file.frames = {first, second};
    auto image = Decode(EncodeGif(file));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(Pixels(*image), Expected(first, file.globalTable));
}

// The logical screen does not bound the picture: a frame larger than it, or placed partly
// outside it, or in a file whose screen says 0x0, is decoded whole at its own size.
TEST(GifReader, FrameOutsideTheLogicalScreenIsDecodedAtItsOwnSize) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight, frameWidth, frameHeight, left, top;
    };
    // The third frame ends at 1 + 8 = 9 across and 5 + 8 = 13 down on an 8 x 8 screen. The last
    // one does not touch its screen at all.
    const Case cases[] = {
        {"frame larger than the screen", 20, 20, 40, 30, 0, 0},
        {"screen of 0x0", 0, 0, 40, 30, 0, 0},
        {"frame placed past the screen's edge", 8, 8, 8, 8, 1, 5},
        {"frame placed far outside", 4, 4, 3, 2, 65000, 65000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifTestFile file;
        file.globalTable = Palette(16);
        file.screenWidth = c.screenWidth;
        file.screenHeight = c.screenHeight;
        GifTestFrame frame = NoisyFrame(c.frameWidth, c.frameHeight, 16, 21);
        frame.left = c.left;
        frame.top = c.top;
        file.frames = {frame};
        auto image = Decode(EncodeGif(file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), c.frameWidth);
        EXPECT_EQ(image->GetHeight(), c.frameHeight);
        EXPECT_EQ(Pixels(*image), Expected(frame, file.globalTable));
        // The pixel limit still holds for the frame's own size.
        const std::string bytes = EncodeGif(file);
        const uint64_t pixels = uint64_t(c.frameWidth) * uint64_t(c.frameHeight);
        // The limit is one below the frame's pixel count: 40 x 30 is 1200, so 1199 must refuse it.
        // In the 0x0 case this also shows that the limit is not measured on the screen.
        EXPECT_FALSE(ImageLib::DecodeGIF(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels - 1));
    }
}

TEST(GifReader, IndicesBeyondTheTableAreOpaqueBlack) {
    GifTestFile file;  // no colour table at all
    GifTestFrame frame;
    frame.width = 3;
    frame.height = 1;
    frame.indices = {0, 3, 200};
    file.frames = {frame};
    // With no table to suggest a size it is set by hand; index 200 needs 8 bits.
    file.minimumCodeSize = 8;
    auto image = Decode(EncodeGif(file));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>(3, 0xFF000000u)));
}

// The unchanged file is decoded first, so the refusals of its altered copies come from the
// alteration.
TEST(GifReader, RefusesBrokenHeaders) {
    GifTestFile file;
    file.globalTable = Palette(4);
    file.frames = {NoisyFrame(8, 8, 4, 12)};
    const std::string good = EncodeGif(file);
    ASSERT_TRUE(Decode(good));

    std::string badSignature = good;
    // Turns the version digits into 99, which is neither 87a nor 89a.
    badSignature[3] = '9';
    EXPECT_FALSE(Decode(badSignature));
    // Five bytes do not even hold the six-byte signature.
    EXPECT_FALSE(Decode(std::string(good.data(), 5)));
    // The length is given because the literal contains zeros. It counts 6 bytes of signature, 7 of
    // screen description and the trailer.
    EXPECT_FALSE(Decode(std::string("GIF89a\1\0\1\0\0\0\0;", 14))) << "trailer before any image";

    GifTestFile tooWide = file;
    // A minimum of 12 would need codes of 13 bits, one more than the format allows.
    tooWide.minimumCodeSize = 12;
    EXPECT_FALSE(Decode(EncodeGif(tooWide))) << "minimum code size above 11";

    GifTestFile empty = file;
    // The screen keeps a real size, so the zero width belongs to the frame alone.
    empty.screenWidth = 8;
    empty.screenHeight = 8;
    empty.frames[0].width = 0;
    empty.frames[0].indices.clear();
    EXPECT_FALSE(Decode(EncodeGif(empty))) << "zero-sized image";
}

// Cuts the file at every possible length. Before the image data starts there is no picture to
// return; from there on there must be one, however little of it was decoded.
TEST(GifReader, CutDataGivesWhatWasDecoded) {
    GifTestFile file;
    file.globalTable = Palette(16);
    file.frames = {NoisyFrame(30, 20, 16, 13)};
    const std::string good = EncodeGif(file);
    const std::vector<uint32_t> expected = Expected(file.frames[0], file.globalTable);
    // This makes 13 + 48 + 10 + 1 = 72, so 71 bytes give no image and 72 give one that is still
    // blank.
    const size_t headerEnd = 13 + 16 * 3 + 10 + 1;  // header, table, descriptor, code size
    for (size_t length = 0; length < good.size(); ++length) {
        auto image = Decode(good.substr(0, length));
        if (length < headerEnd) {
            EXPECT_FALSE(image) << length;
            continue;
        }
        ASSERT_TRUE(image) << length;
        // Whatever was decoded matches the source; the rest stays transparent black.
        const std::vector<uint32_t> pixels = Pixels(*image);
        // Counts how far the pixels agree with the source. A blank pixel is 0 and does not equal
        // an opaque one, so the count stops at the first pixel not reached, and everything after
        // it must be 0.
        size_t decoded = 0;
        while (decoded < pixels.size() && pixels[decoded] == expected[decoded]) ++decoded;
        for (size_t i = decoded; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0u) << length << " " << i;
    }
}

// Uses the frame of the test before, now interlaced. Rows 0, 8 and 16 come first and row 4 after
// them, so decoded pixels do not form one unbroken start and each has to be judged alone.
TEST(GifReader, CutInterlacedDataLeavesRowsNotReachedBlack) {
    GifTestFile file;
    file.globalTable = Palette(16);
    file.frames = {NoisyFrame(30, 20, 16, 13)};
    file.frames[0].interlaced = true;
    const std::string good = EncodeGif(file);
    const std::vector<uint32_t> expected = Expected(file.frames[0], file.globalTable);
    ASSERT_EQ(Pixels(*Decode(good)), expected);
    // Rows arrive out of order: each pixel is either the source's or transparent black, never
    // what the memory held before.
    for (size_t length = 13 + 16 * 3 + 10 + 1; length < good.size(); length += 7) {
        auto image = Decode(good.substr(0, length));
        ASSERT_TRUE(image) << length;
        const std::vector<uint32_t> pixels = Pixels(*image);
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_TRUE(pixels[i] == expected[i] || pixels[i] == 0) << length << " " << i;
    }
}

// The file is written out by hand: a picture of 2 x 1 pixels with a table of two colours. A code
// that has no meaning yet ends the decoding, but the image is still returned.
TEST(GifReader, BadCodesEndDecoding) {
    // Minimum code size 2: clear 4, end 5. After the clear, code 6 is not yet defined.
    const std::string bytes = std::string("GIF89a\2\0\1\0\x80\0\0", 13) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
                              std::string(",\0\0\0\0\2\0\1\0\0\2", 11) +
                              // codes (3 bits each): clear 4, 6 -> bits 100 110 -> 0b110100 = 0x34
                              std::string("\1\x34\0;", 4);
    // Codes are read from the low bits up: 0x34 is 110100, so 100 comes first and is 4, then 110
    // is 6. Right after a clear only a plain index from 0 to 3 can follow, so no pixel is written.
    auto image = Decode(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0, 0}));
}

TEST(GifReader, LoadsFilesAndMatchesImageMagick) {
    testing_support::TempDir dir;
    GifTestFile file;
    file.globalTable = Palette(8);
    file.frames = {NoisyFrame(5, 5, 8, 14)};
    auto loaded = ImageLib::LoadGIF(dir.WriteFile("own.gif", EncodeGif(file)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Pixels(*loaded), Expected(file.frames[0], file.globalTable));
    EXPECT_FALSE(ImageLib::LoadGIF(dir.Str() + "/missing.gif"));

    // The shell returns a non-zero status if the program is missing. The checks above have already
    // run by then, so skipping loses just the comparison with ImageMagick.
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    // 40 × 30 pixels of at most 200 colours, so the GIF keeps them exactly.
    std::string raw;
    std::vector<uint32_t> expected;
    std::mt19937 random(15);
    for (int i = 0; i < 40 * 30; ++i) {
        // The product is masked to 24 bits, as & binds less tightly than *. Up to 200 different
        // colours fit into one GIF table of 256.
        const uint32_t color = (random() % 200) * 0x050301u & 0xFFFFFF;
        raw += {char(color >> 16), char(color >> 8), char(color)};
        expected.push_back(0xFF000000u | color);
    }
    const std::string in = dir.WriteFile("in.rgb", raw);
    const std::string out = dir.Str() + "/magick.gif";
    const std::string interlaced = dir.Str() + "/magick-interlaced.gif";
    // Raw rgb data has no header, so its size and depth have to be given on the command line.
    ASSERT_EQ(std::system(("convert -size 40x30 -depth 8 rgb:" + in + " " + out).c_str()), 0);
    // Made from the first GIF, so both files must decode to the same pixels although their rows
    // are stored in a different order.
    ASSERT_EQ(std::system(("convert " + out + " -interlace GIF " + interlaced).c_str()), 0);
    for (const std::string& path : {out, interlaced}) {
        SCOPED_TRACE(path);
        auto image = ImageLib::LoadGIF(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(Pixels(*image), expected);
    }
}

}  // namespace
