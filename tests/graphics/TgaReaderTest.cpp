#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/TgaImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using ImageLib::DecodeTGA;
using testing_support::EncodeTga;
using testing_support::TgaTestFile;

namespace {

std::unique_ptr<ImageLib::Image> Decode(const std::string& bytes) {
    return DecodeTGA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<uint32_t> Pixels(const ImageLib::Image& image) {
    return {image.GetBits(), image.GetBits() + size_t(image.GetWidth()) * image.GetHeight()};
}

TEST(TgaReader, BottomUpRowsComeOutTopFirst) {
    // Stored rows: blue, blue then red, red; the first stored row is the bottom one.
    std::string bytes = EncodeTga({2, 2, 24, true, "", {}, {0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000}});
    bytes[17] = 0;  // same bytes, now declared bottom-up
    auto image = Decode(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
}

TEST(TgaReader, DepthsAndOrientations) {
    struct Case {
        const char* name;
        TgaTestFile file;
        std::vector<uint32_t> expected;
    };
    std::vector<uint32_t> argb = {0x80112233, 0x00445566, 0xFF778899, 0x01AABBCC, 0x7FDDEEFF, 0xFF000000};
    std::vector<uint32_t> opaque;
    for (uint32_t p : argb) opaque.push_back(p | 0xFF000000);
    const Case cases[] = {
        {"32-bit keeps alpha", {3, 2, 32, false, "", {}, argb}, argb},
        {"32-bit top-down", {3, 2, 32, true, "", {}, argb}, argb},
        {"24-bit is opaque", {3, 2, 24, false, "", {}, argb}, opaque},
        {"image ID is skipped", {3, 2, 24, false, "made by a test", {}, argb}, opaque},
        // 5-5-5: red 31 -> 248 (five bits shifted up), green 16 -> 128, blue 1 -> 8; bit 15 ignored.
        {"16-bit", {2, 1, 16, true, "", {}, {0x7E01 | 0x8000, 0x0000}}, {0xFFF88008, 0xFF000000}},
        {"8-bit grey", {2, 1, 8, true, "", {}, {128, 255}}, {0xFF808080, 0xFFFFFFFF}},
        {"8-bit colour map", {2, 1, 8, false, "", {0x123456, 0xABCDEF}, {1, 0}}, {0xFFABCDEF, 0xFF123456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Decode(EncodeTga(c.file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), c.file.width);
        EXPECT_EQ(image->GetHeight(), c.file.height);
        EXPECT_EQ(Pixels(*image), c.expected);
    }
}

TEST(TgaReader, RefusesBrokenFiles) {
    const std::string good = EncodeTga({3, 2, 32, false, "id", {}, std::vector<uint32_t>(6, 0xFF00FF00)});
    ASSERT_TRUE(Decode(good));
    // Every cut of the file is refused: the header, the ID field or the pixels are short.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Decode(good.substr(0, length))) << "cut at " << length;
    }
    auto patched = [&](size_t offset, char value) {
        std::string bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    EXPECT_FALSE(Decode(patched(2, 10))) << "run-length encoded";
    EXPECT_FALSE(Decode(patched(16, 15))) << "unknown depth";
    EXPECT_FALSE(Decode(patched(12, 0))) << "zero width";
    EXPECT_FALSE(Decode(patched(1, 1))) << "colour map promised but missing";
    EXPECT_FALSE(Decode(patched(15, 0x7F))) << "height far beyond the data";
}

TEST(TgaReader, LoadsFromDiskOnlyWithTgaInTheName) {
    testing_support::TempDir dir;
    const std::string bytes = EncodeTga({1, 1, 24, false, "", {}, {0x102030}});
    const std::string tga = dir.WriteFile("pic.TGA", bytes);
    const std::string other = dir.WriteFile("pic.bmp", bytes);
    auto image = ImageLib::LoadTGA(tga);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[0], 0xFF102030u);
    EXPECT_FALSE(ImageLib::LoadTGA(other));
    EXPECT_FALSE(ImageLib::LoadTGA(dir.Str() + "/missing.tga"));
    EXPECT_FALSE(ImageLib::LoadTGA(dir.WriteFile("empty.tga", "")));
}

// Files read one after another share one buffer: a smaller file after a larger one, a file
// after a missing or broken one, each comes out as it does on its own.
TEST(TgaReader, FilesInARowComeOutAsAlone) {
    testing_support::TempDir dir;
    std::vector<uint32_t> big(40 * 30), small = {0x80102030, 0x7F405060};
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint32_t(i) * 0x9E3779B9u;
    struct Step {
        std::string path;
        std::vector<uint32_t> expected;  // empty: the file does not load
    };
    const Step steps[] = {
        {dir.WriteFile("big.tga", EncodeTga({40, 30, 32, false, "", {}, big})), big},
        {dir.WriteFile("small.tga", EncodeTga({2, 1, 32, true, "", {}, small})), small},
        {dir.Str() + "/missing.tga", {}},
        {dir.WriteFile("short.tga", EncodeTga({40, 30, 32, false, "", {}, big}).substr(0, 500)), {}},
        {dir.WriteFile("small24.tga", EncodeTga({2, 1, 24, false, "", {}, small})), {0xFF102030, 0xFF405060}},
        {dir.Str() + "/big.tga", big},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.path);
        auto image = ImageLib::LoadTGA(step.path);
        if (step.expected.empty()) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(Pixels(*image), step.expected);
    }
}

TEST(TgaReader, MatchesImageMagick) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    testing_support::TempDir dir;
    // A 5 × 3 RGBA picture, written raw, turned into an uncompressed top-down TGA by ImageMagick
    // (its bottom-up files keep the rows top first).
    std::string raw;
    std::vector<uint32_t> expected;
    for (int i = 0; i < 15; ++i) {
        const uint8_t r = uint8_t(i * 17), g = uint8_t(255 - i * 13), b = uint8_t(i * i), a = uint8_t(i * 18);
        raw += {char(r), char(g), char(b), char(a)};
        expected.push_back(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    }
    const std::string in = dir.WriteFile("in.rgba", raw);
    const std::string out = dir.Str() + "/out.tga";
    const std::string command = "convert -size 5x3 -depth 8 rgba:" + in + " -compress none -orient TopLeft " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto image = ImageLib::LoadTGA(out);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), expected);
}

// The scaled kernels, used directly: a 4 × 2 grey file shrunk to 2 × 1 averages 2 × 2 boxes.
TEST(TgaImage, ScaledBlitsAverageBoxes) {
    ImageLib::cTGAImage tga;
    const std::string bytes = EncodeTga({4, 2, 8, true, "", {}, {0, 100, 200, 40, 20, 60, 0, 0}});
    ASSERT_EQ(tga.LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
    uint32_t out[2] = {0xAA000000, 0xAA000000};
    ASSERT_EQ(tga.BlitRGB(0, 0, 4, 2, out, 0, 0, 2, 1, 0, 4, 8, 8, 8, 8, 0, 16, 8, 0, 0), 0);
    EXPECT_EQ(out[0], 0xAA000000u | 45 * 0x010101u);  // (0 + 100 + 20 + 60) / 4, alpha untouched
    EXPECT_EQ(out[1], 0xAA000000u | 60 * 0x010101u);  // (200 + 40 + 0 + 0) / 4
    // A source rectangle outside the image is refused.
    EXPECT_EQ(tga.BlitRGB(3, 0, 2, 2, out, 0, 0, 1, 1, 0, 4, 4, 8, 8, 8, 8, 16, 8, 0, 24), -1);

    // Non-black mask: set where any pixel of the box is not black, into a 1-bit field.
    uint8_t mask[2] = {0, 0x80};
    ASSERT_EQ(tga.BlitNonBlackMask(1, 1, 2, 1, mask, 0, 0, 2, 1, 0, 1, 2, 1, 0), 0);
    EXPECT_EQ(mask[0], 0x01);  // grey 60
    EXPECT_EQ(mask[1], 0x80);  // index 0 is black: the 1-bit field cleared, the other bits kept
    EXPECT_TRUE(tga.HasBlackPixels());
}

// The one-pass copy that decoding uses gives what the general 1:1 blits of colour and alpha
// give, for each depth it takes and either row order; other depths are left to the blits.
TEST(TgaImage, WholeCopyMatchesTheBlits) {
    std::vector<uint32_t> argb;
    for (uint32_t i = 0; i < 5 * 3; ++i) argb.push_back(i * 0x11235813u);
    for (int depth : {24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << (topDown ? " top-down" : " bottom-up"));
            ImageLib::cTGAImage tga;
            const std::string bytes = EncodeTga({5, 3, depth, topDown, "", {}, argb});
            ASSERT_EQ(tga.LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
            std::vector<uint32_t> blitted(15, depth == 32 ? 0 : 0xFF000000u), copied(15, 0x12345678u);
            ASSERT_EQ(tga.BlitRGB(0, 0, 5, 3, blitted.data(), 0, 0, 5, 3, 0, 4, 20, 8, 8, 8, 8, 16, 8, 0, 24), 0);
            if (depth == 32) {
                ASSERT_EQ(tga.BlitChannel(0, 0, 5, 3, blitted.data(), 0, 0, 5, 3, 0, 4, 20, 8, 24), 0);
            }
            ASSERT_TRUE(tga.CopyArgb(copied.data()));
            EXPECT_EQ(copied, blitted);
        }
    }
    ImageLib::cTGAImage grey;
    const std::string bytes = EncodeTga({2, 1, 8, true, "", {}, {1, 2}});
    ASSERT_EQ(grey.LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
    uint32_t out[2] = {};
    EXPECT_FALSE(grey.CopyArgb(out));
    EXPECT_FALSE(ImageLib::cTGAImage().CopyArgb(out));
}

TEST(TgaImage, DitherRoundsWithCarriedError) {
    ImageLib::cTGAImage tga;
    // One row of four pixels of 100 in every byte, rounded to 4 bits (steps of 16).
    const std::string bytes = EncodeTga({4, 1, 24, true, "", {}, std::vector<uint32_t>(4, 0x646464)});
    ASSERT_EQ(tga.LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
    tga.Dither(4, 4, 8);
    uint32_t out[4] = {};
    ASSERT_EQ(tga.BlitRGB(0, 0, 4, 1, out, 0, 0, 4, 1, 0, 4, 16, 8, 8, 8, 8, 16, 8, 0, 24), 0);
    // Row 0 runs right to left: x 3: 100+8 -> 96 (error 4); x 2: 112 -> 112 (error -8);
    // x 1: 100 -> 96 (error -4); x 0: 104 -> 96. Byte 2 (red) keeps its 8 bits.
    const uint32_t expectedLow[4] = {96, 96, 112, 96};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(out[x] & 0xFF, expectedLow[x]) << x;
        EXPECT_EQ((out[x] >> 16) & 0xFF, 100u) << x;
    }
}

}  // namespace
