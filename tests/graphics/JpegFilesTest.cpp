/*
 * Checks JPEG writing and reading by round trips, by comparison with files made through libjpeg
 * directly, and by cutting good files short. JPEG loses detail, so most colours are compared by
 * their largest channel difference, while alpha must be exactly opaque. Test files live in a
 * temporary folder, and cut versions are decoded straight from memory.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<ImageLib::Image> DecodeBytes(const std::string& bytes) {
    return ImageLib::DecodeJPEG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The largest difference among blue, green and red. The loop stops before shift 24, so alpha is
// ignored: 0xFFFF0000 against 0x80FD0100 differs by 0, 1 and 2, which gives 2.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

// Writes a JPEG with libjpeg directly: one sample per component per pixel.
void WriteTestJpeg(const std::string& path, int width, int height, int components, J_COLOR_SPACE space,
                   const std::vector<uint8_t>& samples, int quality = 100) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal check leaves only this function, and works only in one returning void; the caller
    // carries on and fails later when it reads the file.
    ASSERT_TRUE(file);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on the input colour space, so that must be set first; the quality then
    // replaces the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        // libjpeg takes a non-const row but only reads it when compressing. The samples must hold
        // width × height × components bytes, packed without padding between rows.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// A smooth 32 × 24 picture with alpha 0x80, which JPEG keeps closely at quality 80.
std::unique_ptr<ImageLib::Image> SmoothImage() {
    auto image = std::make_unique<ImageLib::Image>();
    EXPECT_TRUE(image->Create(32, 24));
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Red reaches at most 31 * 8 = 248 and green 23 * 10 = 230, so neither spills into the
            // channel above; the last pixel is 0x80F8E660.
            image->GetBits()[y * 32 + x] = 0x80000000u | uint32_t(x * 8) << 16 | uint32_t(y * 10) << 8 | 0x60;
        }
    }
    return image;
}

TEST(JpegFiles, WriterRoundTripIsCloseAndOpaque) {
    testing_support::TempDir dir;
    auto image = SmoothImage();
    const std::string path = dir.Str() + "/round.jpg";
    ASSERT_TRUE(ImageLib::WriteJPEG(path, *image));
    auto loaded = ImageLib::LoadJPEG(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetWidth(), 32);
    ASSERT_EQ(loaded->GetHeight(), 24);
    int worst = 0;
    for (int i = 0; i < 32 * 24; ++i) {
        // The source has alpha 0x80, so 0xFF here cannot have been carried over from it.
        EXPECT_EQ(loaded->GetBits()[i] >> 24, 0xFFu) << "alpha is dropped";
        worst = std::max(worst, ChannelDistance(loaded->GetBits()[i], image->GetBits()[i]));
    }
    EXPECT_LE(worst, 12);
    // The same red, green and blue bytes written by libjpeg at quality 80 give the same file.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 32 * 24; ++i) {
        const uint32_t p = image->GetBits()[i];
        rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
    const std::string reference = dir.Str() + "/reference.jpg";
    WriteTestJpeg(reference, 32, 24, 3, JCS_RGB, rgb, 80);
    // Equal bytes pin the writer to libjpeg's default settings at quality 80, with red first and
    // alpha left out. Any change of quality, subsampling or markers in the writer shows here.
    EXPECT_EQ(ReadBytes(path), ReadBytes(reference));
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(ImageLib::WriteJPEG(dir.Str() + "/missing/x.jpg", *image));
}

TEST(JpegFiles, GreyAndColourSamples) {
    testing_support::TempDir dir;
    const std::string grey = dir.Str() + "/grey.jpg";
    WriteTestJpeg(grey, 8, 8, 1, JCS_GRAYSCALE, std::vector<uint8_t>(64, 0x40));
    auto image = ImageLib::LoadJPEG(grey);
    ASSERT_TRUE(image);
    // Exact equality holds because a flat grey block has a single non-zero coefficient, and at
    // quality 100 it is stored without rounding loss.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(image->GetBits()[i], 0xFF404040u);

    const std::string color = dir.Str() + "/color.jpg";
    std::vector<uint8_t> samples;
    for (int i = 0; i < 64; ++i) samples.insert(samples.end(), {0xFF, 0x00, 0x00});
    WriteTestJpeg(color, 8, 8, 3, JCS_RGB, samples);
    image = ImageLib::LoadJPEG(color);
    ASSERT_TRUE(image);
    // Pixel 27 is column 3 of row 3, inside the block. Red goes through JPEG's luma and chroma
    // form and back, and rounding there calls for a small tolerance.
    EXPECT_LE(ChannelDistance(image->GetBits()[27], 0xFFFF0000u), 3);
    EXPECT_EQ(image->GetBits()[27] >> 24, 0xFFu);

    // Four components (CMYK) are not read.
    const std::string cmyk = dir.Str() + "/cmyk.jpg";
    // 8 × 8 pixels of four components need 256 samples.
    WriteTestJpeg(cmyk, 8, 8, 4, JCS_CMYK, std::vector<uint8_t>(256, 0x20));
    EXPECT_FALSE(ImageLib::LoadJPEG(cmyk));
}

TEST(JpegFiles, CutFilesDecodeAndGarbageFails) {
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/cut.jpg";
    ASSERT_TRUE(ImageLib::WriteJPEG(path, *SmoothImage()));
    const std::string good = ReadBytes(path);
    // Cut a little after the start of the scan: the missing rest reads as an end-of-image marker.
    const size_t scan = good.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // The scan header takes 14 of these 40 bytes (marker, length and three components), which
    // leaves 26 bytes of coded picture data.
    auto cut = DecodeBytes(good.substr(0, scan + 40));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetWidth(), 32);
    // No cut of the file crashes or reads past its end; the ones inside the header fail.
    for (size_t length = 0; length < good.size(); length += 7) {
        auto image = DecodeBytes(good.substr(0, length));
        // Either outcome is accepted at each length, but a picture that is returned must have the
        // full width from the header, not a shortened one.
        if (image) {
            EXPECT_EQ(image->GetWidth(), 32);
        }
    }
    // Twenty bytes hold just the start marker and the 18-byte JFIF segment, so no picture size has
    // been read yet.
    EXPECT_FALSE(DecodeBytes(good.substr(0, 20)));
    EXPECT_FALSE(DecodeBytes(""));
    EXPECT_FALSE(DecodeBytes("\xFF\xD8 this is no jpeg"));
    EXPECT_FALSE(ImageLib::LoadJPEG(dir.Str() + "/missing.jpg"));
    // The picture has 32 × 24 = 768 pixels, over the limit of 100 given here, so an otherwise good
    // file is refused.
    EXPECT_FALSE(ImageLib::DecodeJPEG(reinterpret_cast<const uint8_t*>(good.data()), good.size(), 100))
        << "more pixels than the caller allows";
}

}  // namespace
