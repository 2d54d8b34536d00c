#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/TempDir.h"
#include "tests/support/TgaTestEncoder.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 2);
    }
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
