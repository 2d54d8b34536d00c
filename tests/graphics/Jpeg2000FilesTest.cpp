/*
 * Checks JPEG 2000 reading against files made on the spot by ImageMagick's command line tool, and
 * against hand-made broken ones. The codec is switched on before each test and off after it, and a
 * test is skipped when the codec or the tool is absent. Pixels are compared exactly, so the
 * sources are encoded without loss.
 */
#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class Jpeg2000Files : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ImageLib::LoadJ2KLibrary()) {
            GTEST_SKIP() << "built without a JPEG 2000 codec";
        }
    }
    // GoogleTest runs this even when SetUp skipped the test, so it is also reached after a failed
    // load.
    void TearDown() override { ImageLib::FreeJ2KLibrary(); }
};

TEST_F(Jpeg2000Files, CodeStreamAndJp2MatchTheirSource) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    testing_support::TempDir dir;
    std::string raw;
    std::vector<uint32_t> expected;
    for (int i = 0; i < 6 * 4; ++i) {
        // From i = 16 on, i * i passes 255 and its upper bits merge into green: i = 23 gives
        // 0xE65711. The raw bytes and the expected pixels are both taken from this one word, so
        // they still agree.
        const uint32_t color = uint32_t(i * 10) << 16 | uint32_t(200 - i * 5) << 8 | uint32_t(i * i);
        raw += {char(color >> 16), char(color >> 8), char(color)};
        expected.push_back(0xFF000000u | color);
    }
    const std::string in = dir.WriteFile("in.rgb", raw);
    for (const char* extension : {".j2k", ".jp2"}) {
        SCOPED_TRACE(extension);
        const std::string out = dir.Str() + "/pic" + extension;
        // Quality 100 is lossless.
        ASSERT_EQ(std::system(("convert -size 6x4 -depth 8 rgb:" + in + " -quality 100 " + out).c_str()), 0);
        auto image = ImageLib::LoadJPEG2000(out);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->GetWidth(), 6);
        ASSERT_EQ(image->GetHeight(), 4);
        EXPECT_EQ(std::vector<uint32_t>(image->GetBits(), image->GetBits() + 24), expected);

        std::ifstream file(out, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (size_t length = 0; length < bytes.size(); length += 3) {
            // The result is dropped on purpose: a cut file may decode or fail, and only has to do
            // so without crashing.
            ImageLib::DecodeJPEG2000(reinterpret_cast<const uint8_t*>(bytes.data()), length);
        }
        // Disabling the codec disables the format.
        ImageLib::FreeJ2KLibrary();
        EXPECT_FALSE(ImageLib::LoadJPEG2000(out));
        // Switched on again for the next extension.
        ASSERT_TRUE(ImageLib::LoadJ2KLibrary());
    }
}

// A blank picture takes a few hundred bytes whatever its size, yet decoding costs memory and
// time for every sample: such a file is refused.
TEST_F(Jpeg2000Files, FilesPromisingFarMoreSamplesThanBytesAreRefused) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    testing_support::TempDir dir;
    const std::string blank = dir.Str() + "/blank.j2k";
    ASSERT_EQ(std::system(("convert -size 2048x2048 xc:black " + blank).c_str()), 0);
    // Confirms the premise: 4,194,304 pixels in under 4096 bytes is more than 1024 pixels for each
    // byte. The noisy 64 × 64 picture below shows that ordinary files still pass.
    ASSERT_LT(std::filesystem::file_size(blank), 4096u);
    EXPECT_FALSE(ImageLib::LoadJPEG2000(blank));
    const std::string noise = dir.Str() + "/noise.j2k";
    ASSERT_EQ(std::system(("convert -seed 1 -size 64x64 plasma:fractal -quality 100 " + noise).c_str()), 0);
    EXPECT_TRUE(ImageLib::LoadJPEG2000(noise));
}

TEST_F(Jpeg2000Files, GarbageIsRefused) {
    testing_support::TempDir dir;
    EXPECT_FALSE(ImageLib::LoadJPEG2000(dir.WriteFile("x.j2k", "\xFF\x4F\xFF\x51 broken")));
    // The explicit length of 12 is needed because the text starts with zero bytes, which would
    // otherwise end it at once.
    EXPECT_FALSE(ImageLib::LoadJPEG2000(dir.WriteFile("x.jp2", std::string("\0\0\0\x0CjP  \r\n\x87\n", 12))));
    EXPECT_FALSE(ImageLib::LoadJPEG2000(dir.Str() + "/missing.jp2"));
}

}  // namespace
