// The one way files are written: whole or not at all, never through a link put in the way,
// and no temporary left behind once the next start has tidied up.
#include "platform/ReplaceFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t EntryCount(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceFile, WritesWholeFilesAndLeavesNoTemporary) {
    testing_support::TempDir dir;
    const std::string target = dir.Str() + "/out.bin";
    std::string error;
    ASSERT_TRUE(platform::ReplaceFileContents(target, "first", 5, &error)) << error;
    ASSERT_TRUE(platform::ReplaceFileStream(target, [](std::FILE* file) { return std::fputs("second", file) >= 0; },
                                            &error))
        << error;
    EXPECT_EQ(ReadAll(target), "second");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // A body that fails leaves the old file and no temporary.
    EXPECT_FALSE(platform::ReplaceFile(target, [](int) { return false; }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(target), "second");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // The mode asked for (settings are private).
    ASSERT_TRUE(platform::ReplaceFileContents(dir.Str() + "/private", "x", 1, nullptr, 0600));
    struct stat info{};
    ASSERT_EQ(stat((dir.Str() + "/private").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    // No folder to write in: a failure that says which file.
    EXPECT_FALSE(platform::ReplaceFileContents(dir.Str() + "/missing/out", "x", 1, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(ReplaceFile, LinksPlantedUnderTheTemporaryNamesAreNeverWrittenThrough) {
    testing_support::TempDir dir;
    fs::create_directories(dir.Path() / "shots");
    const std::string outside = dir.Str() + "/outside.txt";
    std::ofstream(outside) << "precious";
    const std::string target = dir.Str() + "/shots/image1.png";
    // Every name the next writes could take, and the names such writers used to take.
    const std::string probe = platform::TemporaryNameFor(target);
    const size_t dash = probe.rfind('-');
    const uint64_t next = std::stoull(probe.substr(dash + 1)) + 1;
    for (uint64_t n = next; n < next + 10; ++n) fs::create_symlink(outside, probe.substr(0, dash + 1) + std::to_string(n));
    for (const char* suffix : {".tmp", ".tmp0", ".tmp1"}) fs::create_symlink(outside, target + suffix);

    std::string error;
    ASSERT_TRUE(platform::ReplaceFileContents(target, "picture", 7, &error)) << error;
    EXPECT_EQ(ReadAll(outside), "precious");
    EXPECT_EQ(ReadAll(target), "picture");
    EXPECT_FALSE(fs::is_symlink(target));
}

TEST(ReplaceFile, TemporaryNamesAreRecognised) {
    int64_t pid = 0;
    const struct {
        const char* name;
        bool temporary;
        int64_t pid;
    } cases[] = {
        {"game.settings.tmp-123-4", true, 123},
        {"image1.png.tmp-9-0", true, 9},
        {".tmp-1-1", false, 0},  // no file of which it would be the temporary
        {"a.tmp-12", false, 0},
        {"a.tmp--1-2", false, 0},
        {"a.tmp-1-2x", false, 0},
        {"a.tmp-x-2", false, 0},
        {"a.tmp", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ParseTemporaryName(c.name, pid), c.temporary) << c.name;
        if (c.temporary) {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
    EXPECT_TRUE(platform::ParseTemporaryName(fs::path(platform::TemporaryNameFor("/x/y.dmo")).filename(), pid));
    EXPECT_EQ(pid, static_cast<int64_t>(getpid()));
}

TEST(ReplaceFile, StaleTemporariesOfEndedProcessesAreRemoved) {
    testing_support::TempDir dir;
    const fs::path folder = dir.Path();
    const std::string mine = "demo.dmo.tmp-" + std::to_string(getpid()) + "-3";
    for (const std::string& name : {std::string("demo.dmo.tmp-999999999-0"), std::string("crash.txt.tmp-999999998-1"),
                                    std::string("demo.dmo.tmp-1-0"), mine, std::string("demo.dmo"),
                                    std::string("notes.tmp")})
        std::ofstream(folder / name) << "x";
    // A link with such a name goes as a link; its target stays.
    std::ofstream(folder / "target") << "kept";
    fs::create_symlink(folder / "target", folder / "old.png.tmp-999999997-2");
    fs::create_directory(folder / "folder.tmp-999999996-0");

    EXPECT_EQ(platform::RemoveStaleTemporaries(dir.Str(), "demo.dmo."), 1);
    EXPECT_FALSE(fs::exists(folder / "demo.dmo.tmp-999999999-0"));
    EXPECT_TRUE(fs::exists(folder / "crash.txt.tmp-999999998-1"));
    EXPECT_EQ(platform::RemoveStaleTemporaries(dir.Str()), 2);
    EXPECT_FALSE(fs::exists(folder / "crash.txt.tmp-999999998-1"));
    EXPECT_FALSE(fs::is_symlink(folder / "old.png.tmp-999999997-2"));
    EXPECT_EQ(ReadAll(folder / "target"), "kept");
    // Kept: a running process's (pid 1), this one's, real files and folders.
    for (const std::string& name : {std::string("demo.dmo.tmp-1-0"), mine, std::string("demo.dmo"),
                                    std::string("notes.tmp"), std::string("folder.tmp-999999996-0")})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
}

}  // namespace
