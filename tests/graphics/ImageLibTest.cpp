#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestEncoder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using testing_support::EncodeTga;

TEST(ImageLibImage, CreateChecksTheSize) {
    ImageLib::Image image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetBits(), nullptr);
    ASSERT_TRUE(image.Create(3, 2));
    EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + 6), std::vector<uint32_t>(6, 0));
    // Refused sizes leave the image as it was.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 4}, {65536, 16385}, {1 << 30, 2}}) {
        EXPECT_FALSE(image.Create(w, h)) << w << " x " << h;
        EXPECT_FALSE(image.CreateUnfilled(w, h)) << w << " x " << h;
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 2);
    }
    ASSERT_TRUE(image.CreateUnfilled(4, 5));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_NE(image.GetBits(), nullptr);
}

// Rows a decoder never wrote read as zero whatever order the rows came in; rows it wrote,
// even twice, keep what it wrote last. (Fresh memory under the address sanitizer is not
// zero, so a row left unwritten shows.)
TEST(ImageLibImage, RowsNeverWrittenAreZeroWhateverTheOrderTheyCameIn) {
    struct Case {
        const char* what;
        std::vector<int> arriving;  // rows given, in order; each is written as 0x0101 * (row + 1)
    };
    const Case cases[] = {
        {"all in order", {0, 1, 2, 3}},
        {"none", {}},
        {"only the last", {3}},
        {"only the second", {1}},
        {"interlaced passes", {0, 2, 1, 3}},
        {"one row given again", {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageLib::Image image;
        ASSERT_TRUE(image.StartRows(5, 4));
        std::vector<uint32_t> expected(20, 0);
        uint32_t pass = 0;
        for (int y : c.arriving) {
            uint32_t* row = image.ArrivingRow(y);
            ASSERT_NE(row, nullptr);
            const uint32_t value = 0x0101u * static_cast<uint32_t>(y + 1) + (++pass << 24);
            std::fill(row, row + 5, value);
            std::fill(expected.begin() + y * 5, expected.begin() + y * 5 + 5, value);
        }
        ASSERT_TRUE(image.FinishRows());
        EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + 20), expected);
    }
}

TEST(ImageLibImage, TakenPixelsLeaveTheImageEmpty) {
    ImageLib::Image image;
    ASSERT_TRUE(image.Create(3, 2));
    std::iota(image.GetBits(), image.GetBits() + 6, 1u);
    platform::LargeArray<uint32_t> bits = image.TakeBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_GE(bits.get_deleter().bytes, 7 * sizeof(uint32_t)) << "room for a word after the pixels";
    EXPECT_EQ(std::vector<uint32_t>(bits.get(), bits.get() + 6), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    bits[6] = 0xDEADBEEF;  // the spare word is the taker's
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.TakeBits(), nullptr);

    // Rows still arriving are not handed over.
    ASSERT_TRUE(image.StartRows(2, 3));
    ASSERT_NE(image.ArrivingRow(0), nullptr);
    EXPECT_EQ(image.TakeBits(), nullptr);
    EXPECT_EQ(image.GetHeight(), 3);
    ASSERT_TRUE(image.FinishRows());
    EXPECT_NE(image.TakeBits(), nullptr);
}

// Files written with the project's own writers into a temporary folder.
class LoadImageAnyFormatTest : public ::testing::Test {
protected:
    void TearDown() override { AlphaImageColor = 0xFFFFFF; }

    std::string Png(const std::string& name, int width, int height, uint32_t argb) {
        ImageLib::Image image;
        EXPECT_TRUE(image.Create(width, height));
        std::fill(image.GetBits(), image.GetBits() + width * height, argb);
        const std::string path = mDir.Str() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(ImageLib::WritePNG(path, image));
        return path;
    }
    std::string Jpeg(const std::string& name, int width, int height, uint32_t argb) {
        ImageLib::Image image;
        EXPECT_TRUE(image.Create(width, height));
        std::fill(image.GetBits(), image.GetBits() + width * height, argb);
        const std::string path = mDir.Str() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(ImageLib::WriteJPEG(path, image));
        return path;
    }
    std::string Tga(const std::string& name, uint32_t rgb) {
        return mDir.WriteFile(name, EncodeTga({1, 1, 24, false, "", {}, {rgb}}));
    }
    std::unique_ptr<ImageLib::Image> Load(const std::string& name, bool lookForAlpha = true) {
        return LoadImageAnyFormat(mDir.Str() + "/" + name, lookForAlpha);
    }

    testing_support::TempDir mDir;
};

TEST_F(LoadImageAnyFormatTest, AlphaImageGivesTheAlphaChannel) {
    Jpeg("images/sky.jpg", 8, 8, 0xFF808080);
    Png("images/_sky.png", 8, 8, 0xFF102030);  // blue 0x30 becomes the alpha
    auto image = Load("images\\sky");
    ASSERT_TRUE(image);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(image->GetBits()[i] >> 24, 0x30u);
        EXPECT_NEAR(double(image->GetBits()[i] & 0xFF), 0x80, 2);
    }
    auto withoutAlpha = Load("images/sky", false);
    ASSERT_TRUE(withoutAlpha);
    EXPECT_EQ(withoutAlpha->GetBits()[0] >> 24, 0xFFu);
}

// Data paths name folders in any letter case and with either separator; the picture and its
// "_" alpha image are found as they are on disk, also through "." and ".." components.
TEST_F(LoadImageAnyFormatTest, FoldersNamedInAnotherCaseFindThePictureAndItsAlphaImage) {
    Tga("Pics/Hero/face.tga", 0x405060);
    Png("Pics/Hero/_face.png", 1, 1, 0xFF000077);
    Tga("Pics/Other/plain.tga", 0x102030);
    for (const char* name : {"Pics/Hero/face", "PICS\\HERO\\FACE", "pics/hero/FACE", "Pics/./HERO/face",
                             "PICS/Other/../hero/face"}) {
        auto image = Load(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->GetBits()[0], 0x77405060u) << name;
    }
    auto plain = Load("pics\\other\\PLAIN");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetBits()[0], 0xFF102030u) << "no alpha image: opaque";
    EXPECT_FALSE(Load("PICS/MISSING/face"));
}

TEST_F(LoadImageAnyFormatTest, OnlyAnAlphaImageTakesTheAlphaColour) {
    Png("_glow.png", 2, 2, 0xFF0000A0);
    auto white = Load("glow.png");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->GetBits()[3], 0xA0FFFFFFu);
    AlphaImageColor = 0x00FF00;
    auto green = Load("glow");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->GetBits()[0], 0xA000FF00u);
}

TEST_F(LoadImageAnyFormatTest, AlphaImageOfAnotherSizeIsIgnored) {
    Png("shape.png", 4, 4, 0xFF445566);
    Png("_shape.png", 4, 3, 0xFF000010);
    auto image = Load("shape.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(image->GetBits()[0], 0xFF445566u);
}

TEST_F(LoadImageAnyFormatTest, ProbingOrderAndExtensions) {
    Tga("a.tga", 0x0000FF);
    Png("a.png", 1, 1, 0xFFFF0000);
    Png("b.png", 1, 1, 0xFF00FF00);
    Jpeg("c.jpg", 8, 8, 0xFFFFFFFF);
    struct Case {
        const char* name;
        bool loads;
        uint32_t firstPixel;
    };
    const Case cases[] = {
        {"a.png", true, 0xFF0000FF},  // TGA is probed before PNG
        {"a", true, 0xFF0000FF},
        {"b", true, 0xFF00FF00},
        {"b.PNG", true, 0xFF00FF00},  // extensions compare without case
        {"b.gif", false, 0},          // another extension limits the probe
        {"b.bmp", false, 0},          // only TGA and JPEG for unknown extensions
        {"c.bmp", true, 0xFFFFFFFF},
        {"missing", false, 0},
        {"dir.v2/b", true, 0xFF00FF00},  // a dot in a folder name is no extension
    };
    Png("dir.v2/b.png", 1, 1, 0xFF00FF00);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Load(c.name);
        ASSERT_EQ(image != nullptr, c.loads);
        if (image) {
            EXPECT_EQ(image->GetBits()[0], c.firstPixel);
        }
    }
}

TEST_F(LoadImageAnyFormatTest, FoldersAndNamesWithZeroBytesAreNoImages) {
    // Folders named like every probed file: none is read as a file.
    for (const char* name : {"pic.tga", "pic.jpg", "pic.png", "pic.gif", "_pic.tga", "_pic.png"}) {
        std::filesystem::create_directories(mDir.Path() / name);
    }
    EXPECT_FALSE(Load("pic"));
    EXPECT_FALSE(ImageLib::LoadTGA(mDir.Str() + "/pic.tga"));
    // A zero byte would cut the name to that of a real image.
    Png("real.png", 1, 1, 0xFF00FF00);
    Tga("real.tga", 0x00FF00);
    ASSERT_TRUE(Load("real.png"));
    EXPECT_FALSE(ImageLib::LoadPNG(mDir.Str() + std::string("/real.png\0", 10)));
    EXPECT_FALSE(ImageLib::LoadTGA(mDir.Str() + std::string("/real.tga\0", 10)));
}

}  // namespace
