/*
 * Checks that PlayerFilePath puts a file in a product folder under XDG_DATA_HOME and creates that
 * folder, so that profiles can be saved there at once.
 */
#include "gui/data/PlayerFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/data/ProfileStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

TEST(PlayerFilesTest, PlayerFilesLiveInThePerUserDataFolder) {
    testing_support::TempDir dir;
    testing_support::ScopedEnv data("XDG_DATA_HOME", dir.Str().c_str());
    const std::string path = PlayerFilePath("Vorn Game", "profile.dat");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir.Path() / "Vorn Game");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Vorn Game"));

    ResetProfileStore();
    LoadProfiles(path);
    ASSERT_TRUE(CreateProfile(u"someone"));
    EXPECT_TRUE(SaveProfiles());
    EXPECT_TRUE(LoadProfiles(path));
    ResetProfileStore();

    // A product name is one folder, never a way out of the data folder.
    const std::string odd = PlayerFilePath("../up", "highscore.dat");
    ASSERT_FALSE(odd.empty());
    // Two levels above the file must be the data folder itself. Taken literally, "../up" would lie
    // beside it, so the name has to become a single folder.
    EXPECT_EQ(std::filesystem::path(odd).parent_path().parent_path(), dir.Path());
}

}  // namespace
