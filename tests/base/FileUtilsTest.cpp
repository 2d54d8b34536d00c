/*
 * Runs the folder helpers on real files, each test working in a temporary folder of its own. Paths
 * are given with slashes, backslashes or both, and either must separate the parts. Deleting a tree
 * must remove its links without touching what they lead to. Failures show as false or as a time of
 * 0.
 */
#include "base/FileUtils.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(FileUtils, MakeDirectoryPathCreatesEveryLevel) {
    testing_support::TempDir temp;
    MakeDirectoryPath(temp.Str() + "\\a\\b/c");
    EXPECT_TRUE(fs::is_directory(temp.Path() / "a" / "b" / "c"));
    // Existing folders and a trailing separator are fine.
    MakeDirectoryPath(temp.Str() + "\\a\\b\\c\\d\\");
    EXPECT_TRUE(fs::is_directory(temp.Path() / "a" / "b" / "c" / "d"));
}

TEST(FileUtils, MakeDirectoryPathWalksADeepPathOnce) {
    // 2,000 levels: looked up again from the top for every level, this never finishes.
    testing_support::TempDir temp;
    std::string path = temp.Str();
    // Adds 4,000 characters to the path. Linux allows 4,096 bytes for one path, so there is little
    // room to raise the count.
    for (int i = 0; i < 2000; ++i) path += "/d";
    MakeDirectoryPath(path);
    fs::path deepest = temp.Path();
    size_t levels = 0;
    // Goes down one level at a time, so a failure shows how deep the path was made.
    while (fs::is_directory(deepest / "d")) {
        deepest /= "d";
        ++levels;
    }
    EXPECT_EQ(levels, 2000u);
    // A file in the way: the path cannot be made, and nothing is made past it.
    std::ofstream(temp.Path() / "file") << "x";
    MakeDirectoryPath(temp.Str() + "/file/below");
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "file"));
}

TEST(FileUtils, DeleteDirectoryTreeRemovesEverything) {
    testing_support::TempDir temp;
    temp.WriteFile("tree/one.txt", "1");
    temp.WriteFile("tree/sub/two.txt", "2");
    temp.WriteFile("tree/sub/deeper/three.txt", "3");
    fs::create_directories(temp.Path() / "tree" / "empty");
    EXPECT_TRUE(DeleteDirectoryTree(temp.Str() + "\\tree"));
    EXPECT_FALSE(fs::exists(temp.Path() / "tree"));
}

TEST(FileUtils, DeleteDirectoryTreeFailures) {
    testing_support::TempDir temp;
    EXPECT_FALSE(DeleteDirectoryTree(""));
    // The refusal has to come before any deletion, since this test passes the real root folder.
    EXPECT_FALSE(DeleteDirectoryTree("/"));
    EXPECT_FALSE(DeleteDirectoryTree(temp.Str() + "/missing"));
    // A plain file is no folder to list: it stays.
    const std::string file = temp.WriteFile("plain.txt", "x");
    EXPECT_FALSE(DeleteDirectoryTree(file));
    EXPECT_TRUE(fs::exists(file));
}

TEST(FileUtils, DeleteDirectoryTreeNeverFollowsLinks) {
    testing_support::TempDir temp;
    const std::string keptFile = temp.WriteFile("outside/keep.txt", "keep");
    temp.WriteFile("tree/own.txt", "x");
    // One link leads to a folder and one to a file, both outside the tree; following either would
    // cost keep.txt.
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "tree" / "dirlink");
    fs::create_symlink(keptFile, temp.Path() / "tree" / "filelink");

    EXPECT_TRUE(DeleteDirectoryTree(temp.Str() + "/tree/"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "tree")));
    EXPECT_TRUE(fs::exists(keptFile));

    // A link given as the tree itself goes, its target stays whole.
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "linktree");
    // With a trailing slash the system resolves a link to the folder behind it, so this form puts
    // the target most at risk.
    EXPECT_TRUE(DeleteDirectoryTree(temp.Str() + "/linktree/"));
    // symlink_status looks at the name itself, so it would also find a leftover link whose target
    // had gone, which a plain exists would miss.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "linktree")));
    EXPECT_TRUE(fs::exists(keptFile));
}

TEST(FileUtils, ModifiedTimeInSecondsSince1970) {
    testing_support::TempDir temp;
    const std::string file = temp.WriteFile("dir/file.txt", "x");
    const auto when = std::chrono::sys_seconds{std::chrono::seconds{1600000000}};
    // The file clock may count from another epoch than 1970, so the time is converted here, and
    // the function under test has to arrive back at the same seconds.
    fs::last_write_time(file, std::chrono::file_clock::from_sys(when));
    EXPECT_EQ(GetFileModifiedTime(temp.Str() + "\\dir\\file.txt"), 1600000000);
    EXPECT_EQ(GetFileModifiedTime(temp.Str() + "\\nothing.txt"), 0);
}

}  // namespace
