// The screen tour: pictures of every screen of the game, played by the scripted player.
// scripts/screens.sh runs the whole tour (VORN_SCREENS_DIR names the folder, VORN_SCREENS_SEED
// seeds the game, VORN_SCREENS_PARTS="menus,ending" plays only those parts); the suite plays
// its first part and checks the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "graphics/imagefiles/ImageLib.h"
#include "tests/shell/players/ScreenTour.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

TEST(ScreenTour, TheMenusArePhotographedOncePerScreen) {
    testing_support::TempDir folder;
    screen_tour::Options options;
    options.folder = folder.Str();
    options.parts = {"menus"};
    const screen_tour::Result result = screen_tour::Run(options);
    EXPECT_EQ(Listed(result.failures), "");
    EXPECT_EQ(Listed(result.missing), "");
    ASSERT_GE(result.taken.size(), 10u);
    EXPECT_EQ(result.taken.front(), "splash");
    EXPECT_EQ(result.taken.back(), "level-start");
    // Each picture is a whole frame of the game, and no two screens look the same.
    std::vector<std::vector<uint32_t>> seen;
    for (size_t i = 0; i < result.taken.size(); ++i) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%02zu-", i + 1);
        const std::string path = folder.Str() + "/" + prefix + result.taken[i] + ".png";
        std::unique_ptr<ImageLib::Image> image = ImageLib::LoadPNG(path);
        ASSERT_NE(image, nullptr) << path;
        EXPECT_EQ(image->GetWidth(), 1024);
        EXPECT_EQ(image->GetHeight(), 768);
        std::vector<uint32_t> pixels(image->GetBits(), image->GetBits() + 1024 * 768);
        for (const auto& earlier : seen) EXPECT_NE(earlier, pixels) << result.taken[i] << " repeats a screen";
        seen.push_back(std::move(pixels));
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Str() + "/contact.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.Str() + "/index.txt"));
}

TEST(ScreenTour, DISABLED_EveryScreen) {
    const char* folder = std::getenv("VORN_SCREENS_DIR");
    if (folder == nullptr || *folder == 0) GTEST_SKIP() << "VORN_SCREENS_DIR names the folder of the pictures";
    screen_tour::Options options;
    options.folder = folder;
    if (const char* seed = std::getenv("VORN_SCREENS_SEED"); seed != nullptr && std::atoi(seed) > 0)
        options.seed = uint32_t(std::atoi(seed));
    if (const char* parts = std::getenv("VORN_SCREENS_PARTS")) options.parts = SplitCommas(parts);
    const screen_tour::Result result = screen_tour::Run(options);
    std::printf("screens: %zu\n", result.taken.size());
    for (const std::string& name : result.taken) std::printf("  %s\n", name.c_str());
    EXPECT_EQ(Listed(result.missing), "") << "screens the tour did not reach";
    EXPECT_EQ(Listed(result.failures), "");
}

}  // namespace
