/*
 * Tests the PNG reader and writer of ImageLib against real files in a temporary folder. Pictures
 * written by WritePNG must come back from LoadPNG bit for bit, and a failed write must leave
 * nothing behind. Layouts that the round trip does not cover are produced with libpng directly
 * through TestPng and WriteTestPng, so the reader is not judged by its own writer alone. Damaged,
 * shortened and oversized data must yield no image.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint32_t> Pixels(const ImageLib::Image& image) {
    // The cast widens the first factor, so the product is formed in size_t and not in int.
    return {image.GetBits(), image.GetBits() + size_t(image.GetWidth()) * image.GetHeight()};
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the platform from translating line ends, which would alter the PNG bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller passes exactly width · height pixels; the copy relies on that and checks no bounds.
std::unique_ptr<ImageLib::Image> MakeImage(int width, int height, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<ImageLib::Image>();
    EXPECT_TRUE(image->Create(width, height));
    std::copy(pixels.begin(), pixels.end(), image->GetBits());
    return image;
}

// Writes a PNG in any layout with libpng directly: rows are the raw bytes of each row.
struct TestPng {
    int width;
    int height;
    int colorType;
    int bitDepth;
    bool interlaced;
    // One entry per row, already packed as PNG stores it: several pixels to a byte below 8 bits,
    // high byte first at 16 bits.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    // May be shorter than the palette; entries without a value here are opaque.
    std::vector<uint8_t> paletteAlpha;
};

void WriteTestPng(const std::string& path, const TestPng& png) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(write);
    png_init_io(write, file);
    png_set_IHDR(write, info, png.width, png.height, png.bitDepth, png.colorType,
                 png.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency must be set before png_write_info, which writes out the chunks that
    // precede the image data.
    if (!png.palette.empty()) {
        png_set_PLTE(write, info, png.palette.data(), static_cast<int>(png.palette.size()));
    }
    if (!png.paletteAlpha.empty()) {
        png_set_tRNS(write, info, png.paletteAlpha.data(), static_cast<int>(png.paletteAlpha.size()), nullptr);
    }
    png_write_info(write, info);
    std::vector<png_bytep> rows;
    for (const auto& row : png.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // Takes the complete rows and does the Adam7 passes itself, so interlaced cases need no
    // special row order. The row pointers lead into png.rows, which outlives the call.
    png_write_image(write, rows.data());
    png_write_end(write, info);
    png_destroy_write_struct(&write, &info);
    std::fclose(file);
}

TEST(PngFiles, WriterRoundTripKeepsEveryByte) {
    testing_support::TempDir dir;
    std::vector<uint32_t> pixels;
    // The pattern varies all four channels, so swapped channels or a lost alpha would show.
    for (uint32_t i = 0; i < 7 * 5; ++i) pixels.push_back(i * 0x07050301u ^ 0x80C0E0F0u);
    pixels[3] = 0x80FF0000;  // half-transparent red stays half-transparent
    auto image = MakeImage(7, 5, pixels);
    const std::string path = dir.Str() + "/round.png";
    ASSERT_TRUE(ImageLib::WritePNG(path, *image));
    auto loaded = ImageLib::LoadPNG(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetWidth(), 7);
    EXPECT_EQ(loaded->GetHeight(), 5);
    EXPECT_EQ(Pixels(*loaded), pixels);
    // Only the finished file remains in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PngFiles, WriterReplacesOrFailsCleanly) {
    testing_support::TempDir dir;
    const std::string path = dir.WriteFile("old.png", "old contents");
    auto image = MakeImage(1, 1, {0xFF123456});
    ASSERT_TRUE(ImageLib::WritePNG(path, *image));
    EXPECT_EQ(Pixels(*ImageLib::LoadPNG(path)), (std::vector<uint32_t>{0xFF123456}));

    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(ImageLib::WritePNG(dir.Str() + "/no/such/folder/x.png", *image));
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::WritePNG(dir.Str() + "/empty.png", empty));
    // Still just old.png: neither failed write left a partial file in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PngFiles, ReadsEveryLayoutAsEightBitArgb) {
    testing_support::TempDir dir;
    // PNG stores 16-bit samples high byte first, so 0x1234 becomes 0x12, 0x34.
    auto be16 = [](std::initializer_list<int> values) {
        std::vector<uint8_t> out;
        for (int v : values) {
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
        }
        return out;
    };
    struct Case {
        const char* name;
        TestPng png;
        std::vector<uint32_t> expected;
    };
    std::vector<std::vector<uint8_t>> rgbRows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};
    // 9 × 9 grey ramp, interlaced: Adam7 passes cover rows and columns in a scattered order.
    std::vector<std::vector<uint8_t>> ramp;
    std::vector<uint32_t> rampExpected;
    for (int y = 0; y < 9; ++y) {
        ramp.emplace_back();
        for (int x = 0; x < 9; ++x) {
            const uint8_t v = uint8_t(y * 9 + x);
            ramp.back().push_back(v);
            rampExpected.push_back(0xFF000000u | v * 0x010101u);
        }
    }
    // The samples come as R, G, B, A and the high byte of each is kept: 0xABFF gives 0xAB, not
    // 0xAC, so the first pixel becomes 0x8012AB00.
    std::vector<std::vector<uint8_t>> rgba16Rows = {be16({0x1234, 0xABFF, 0x0000, 0x8000, 0xFFFF, 0x0100, 0x7F00, 0xFFFF})};
    // The 2-bit byte 0x1B holds 00 01 10 11, leftmost pixel first, and the levels spread over the
    // full range as 0x00, 0x55, 0xAA, 0xFF. In the palette case two alphas serve three colours, so
    // the third is opaque; the first keeps its red although its alpha is 0.
    const Case cases[] = {
        {"RGB 3 × 2 gets opaque alpha",
         {3, 2, PNG_COLOR_TYPE_RGB, 8, false, rgbRows, {}, {}},
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112}},
        {"16-bit RGBA is reduced to 8 bits",
         {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, rgba16Rows, {}, {}},
         {0x8012AB00, 0xFFFF017F}},
        {"interlaced grey", {9, 9, PNG_COLOR_TYPE_GRAY, 8, true, ramp, {}, {}}, rampExpected},
        {"interlaced 16-bit grey with alpha",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, {be16({0x4000, 0xFFFF, 0xC000, 0x2000})}, {}, {}},
         {0xFF404040, 0x20C0C0C0}},
        {"2-bit grey is expanded", {4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {{0x1B}}, {}, {}},
         {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"palette with transparency",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1, 2}}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0, 128}},
         {0x00FF0000, 0x8000FF00, 0xFF0000FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Str() + "/case.png";
        WriteTestPng(path, c.png);
        auto image = ImageLib::LoadPNG(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), c.png.width);
        EXPECT_EQ(image->GetHeight(), c.png.height);
        EXPECT_EQ(Pixels(*image), c.expected);
    }
}

TEST(PngFiles, BrokenFilesAreRefused) {
    testing_support::TempDir dir;
    // 16 × 16 makes 256 pixels, one more than the limit of 255 given in the last check.
    std::vector<uint32_t> pixels(16 * 16);
    // Scattered values hardly compress, so the image data makes up nearly the whole file and its
    // middle byte is sure to lie within that data.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u);
    const std::string path = dir.Str() + "/good.png";
    ASSERT_TRUE(ImageLib::WritePNG(path, *MakeImage(16, 16, pixels)));
    const std::string good = ReadBytes(path);
    // Every cut is refused: the rows or the end chunk are missing.
    for (size_t length = 0; length < good.size(); ++length) {
        // The cuts start at length 0, so empty input and a partial signature are covered as well.
        EXPECT_FALSE(ImageLib::DecodePNG(reinterpret_cast<const uint8_t*>(good.data()), length)) << length;
    }
    std::string corrupt = good;
    corrupt[good.size() / 2] ^= 0x55;  // inside the image data: the checksum no longer matches
    EXPECT_FALSE(ImageLib::DecodePNG(reinterpret_cast<const uint8_t*>(corrupt.data()), corrupt.size()));
    EXPECT_FALSE(ImageLib::LoadPNG(dir.Str() + "/missing.png"));
    EXPECT_FALSE(ImageLib::LoadPNG(dir.WriteFile("text.png", "not a png at all")));
    // Larger than the caller allows: refused before any pixel is decoded.
    EXPECT_FALSE(ImageLib::DecodePNG(reinterpret_cast<const uint8_t*>(good.data()), good.size(), 255));
}

}  // namespace
