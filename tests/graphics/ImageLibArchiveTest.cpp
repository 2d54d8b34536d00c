#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Images are read through the archive layer: an entry of the mounted archive is found by a
// name written with other letter case and separators, and wins over the data folder.
TEST(ImageLibArchive, LoadsImagesFromTheMountedArchive) {
    testing_support::TempDir dir;
    ImageLib::Image image;
    ASSERT_TRUE(image.Create(3, 2));
    for (int i = 0; i < 6; ++i) image.GetBits()[i] = 0xFF000000u | (0x102030u * static_cast<uint32_t>(i));
    const std::string png = (dir.Path() / "pic.png").string();
    ASSERT_TRUE(ImageLib::WritePNG(png, image));
    std::ifstream in(png, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(BuildPakArchive({{"data\\images\\Pic.png", bytes, {}}}, &archive, &error)) << error;
    testing_support::OwnPakInterface own;
    PakInterface& pak = *own;
    ASSERT_EQ(GetPakInterface(), &pak);
    ASSERT_TRUE(pak.MountPakArchiveBytes("main.pak", archive));

    auto loaded = ImageLib::LoadPNG("DATA/Images/pic.PNG");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetWidth(), 3);
    ASSERT_EQ(loaded->GetHeight(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded->GetBits()[i], image.GetBits()[i]) << i;
    EXPECT_EQ(ImageLib::LoadPNG("data\\images\\missing.png"), nullptr);
}
