/*
 * Checks file access that takes paths written the Windows way, with backslashes, drive letters and
 * any letter case, and finds the matching names on a case-sensitive file system. Most tests use a
 * fixture that makes a temporary folder the working folder, so relative paths start from a small
 * known tree. Path resolution is tested first by itself, then through the calls for opening,
 * listing, making and removing files. Where it matters, results are checked with std::filesystem
 * or stat directly, so that the tested code does not confirm itself.
 */
#include "platform/FileSystem.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs a test inside a temporary working folder and goes back afterwards.
class FileSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the change, since afterwards the old folder could no longer be asked for.
        mOldFolder = platform::GetWorkingFolder();
        ASSERT_TRUE(platform::SetWorkingFolder(mTemp.Str()));
        mTemp.WriteFile("Data/Images/Hero.PNG", "png");
        mTemp.WriteFile("Data/sound.ini", "ini");
    }
    // The working folder belongs to the whole process, so it has to be put back or later tests
    // would start inside this one's temporary folder.
    void TearDown() override { platform::SetWorkingFolder(mOldFolder); }

    testing_support::TempDir mTemp;
    std::string mOldFolder;
};

TEST_F(FileSystemTest, ResolvesCaseAndSeparatorsOfRelativePaths) {
    // Each component is matched by case against the folder reached so far. A ".." stays in the
    // result but the search does follow it, so SOUND.ini after "images\.." is found in Data. A "."
    // is dropped unless nothing else would be left.
    struct Case {
        const char* written;
        const char* resolved;
    } cases[] = {
        {"data\\images\\hero.png", "Data/Images/Hero.PNG"},
        {"DATA/IMAGES/HERO.png", "Data/Images/Hero.PNG"},
        {"Data\\\\Images//Hero.PNG", "Data/Images/Hero.PNG"},  // runs of separators collapse
        {".\\data\\.\\SOUND.INI", "Data/sound.ini"},
        {"data\\images\\new.png", "Data/Images/new.png"},  // a file about to be made
        {"data\\missing\\Sub\\x.png", "Data/missing/Sub/x.png"},  // kept as written from the first miss
        {"data\\images\\", "Data/Images/"},
        {"data\\images\\..\\SOUND.ini", "Data/Images/../sound.ini"},
        {"c:data\\sound.ini", "Data/sound.ini"},  // drive-relative is relative
        {".", "."},  // the working folder itself
        {".\\", "."},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ResolvePath(c.written), c.resolved) << c.written;
}

TEST_F(FileSystemTest, ResolvesRootedForms) {
    const std::string root = mTemp.Str();
    std::string upper = root;
    // Goes through unsigned char because toupper is undefined for negative values.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string backslashed = upper;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(platform::ResolvePath(root + "/data/images/hero.png"), root + "/Data/Images/Hero.PNG");
    // The temporary folder's own path is in capitals here too, so the match by case has to work
    // from the root down and not just below the working folder.
    EXPECT_EQ(platform::ResolvePath(upper + "\\DATA\\sound.ini"), root + "/Data/sound.ini");
    // A drive letter followed by a separator means the root, so "C:\" alone becomes "/".
    EXPECT_EQ(platform::ResolvePath("c:" + backslashed + "\\data\\Sound.ini"), root + "/Data/sound.ini");
    EXPECT_EQ(platform::ResolvePath("C:\\"), "/");
    EXPECT_EQ(platform::ResolvePath("/"), "/");
}

// A path of many components keeps what cannot be found as written, after the head that can.
// (How long the walk takes over such a path is bench_pathwalk's business.)
TEST_F(FileSystemTest, ResolvesAPathOfSixtyThousandComponents) {
    std::string tail, resolvedTail;
    for (int i = 0; i < 60000; ++i) {
        // Every third component is "./" and disappears, so 40000 of the 60000 remain. Images holds
        // no Sub, which means the first one already misses and the rest is kept as written.
        tail += i % 3 == 0 ? "./" : "Sub/";
        if (i % 3 != 0) resolvedTail += "Sub/";
    }
    EXPECT_EQ(platform::ResolvePath("data\\images\\" + tail + "hero.png"), "Data/Images/" + resolvedTail + "hero.png");
    EXPECT_EQ(platform::ResolvePath("data/../DATA/" + tail), "Data/../Data/" + resolvedTail);
}

TEST_F(FileSystemTest, PrefersTheExactNameAndPicksOneOfSeveralCaseMatches) {
    mTemp.WriteFile("Data/readme.txt", "lower");
    mTemp.WriteFile("Data/README.txt", "upper");
    EXPECT_EQ(platform::ResolvePath("data/README.txt"), "Data/README.txt");
    EXPECT_EQ(platform::ResolvePath("data/readme.txt"), "Data/readme.txt");
    // 'R' is 0x52 and 'r' is 0x72, so README.txt sorts first. A fixed choice keeps the result
    // independent of the order in which the system lists the folder.
    EXPECT_EQ(platform::ResolvePath("data/ReadMe.TXT"), "Data/README.txt");  // the byte-wise smallest
}

// Folder listings are kept between lookups: each change to a folder must still be seen by the
// next lookup, whether the folder had just changed (its time stamp not yet telling) or had been
// quiet for long.
TEST_F(FileSystemTest, LookupsSeeEveryChangeToAFolderListedBefore) {
    const fs::path data = mTemp.Path() / "Data";
    auto quiet = [&] {  // the folder's time stamps an hour back: a listing of it is kept
        const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, data.c_str(), past, 0), 0);
    };
    // Both rounds make the same changes, and each ends with the file removed, so the second starts
    // from the same folder contents as the first.
    for (bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "quiet folder" : "folder just changed");
        if (settled) quiet();
        // This miss makes the resolver look through the folder before the file exists; the lookup
        // after the write must not answer from that older listing.
        EXPECT_EQ(platform::ResolvePath("data/LATE.txt"), "Data/LATE.txt");
        mTemp.WriteFile("Data/Late.txt", "late");
        EXPECT_EQ(platform::ResolvePath("data/LATE.txt"), "Data/Late.txt");

        // Writing the file set the folder's time stamp to now, so it has to be moved back again
        // before the next listing.
        if (settled) quiet();
        EXPECT_EQ(platform::ResolvePath("data/late.TXT"), "Data/Late.txt");
        fs::rename(data / "Late.txt", data / "Gone.txt");
        EXPECT_EQ(platform::ResolvePath("data/late.TXT"), "Data/late.TXT");
        EXPECT_EQ(platform::ResolvePath("data/GONE.txt"), "Data/Gone.txt");
        fs::remove(data / "Gone.txt");
        EXPECT_EQ(platform::ResolvePath("data/GONE.txt"), "Data/GONE.txt");
    }
    // The working folder's own listing follows a change of working folder.
    testing_support::TempDir other;
    // Same path, different case: the spelling in the result tells which working folder's listing
    // was used.
    other.WriteFile("DATA/sound.ini", "other");
    EXPECT_EQ(platform::ResolvePath("data/sound.ini"), "Data/sound.ini");
    ASSERT_TRUE(platform::SetWorkingFolder(other.Str()));
    EXPECT_EQ(platform::ResolvePath("data/sound.ini"), "DATA/sound.ini");
}

TEST_F(FileSystemTest, OpenFileReadsAndWritesThroughTheResolver) {
    FILE* in = platform::OpenFile("DATA\\sound.INI", "rb");
    ASSERT_NE(in, nullptr);
    // One byte more than is read, so the zero at the end closes the string for the comparison.
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, in), 3u);
    std::fclose(in);
    EXPECT_STREQ(text, "ini");

    // The folders are matched by case, while the new file keeps its name as written.
    FILE* out = platform::OpenFile("data\\IMAGES\\made.txt", "wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    EXPECT_TRUE(fs::exists(mTemp.Path() / "Data/Images/made.txt"));
    EXPECT_EQ(platform::OpenFile("data\\nothing.txt", "rb"), nullptr);
}

TEST_F(FileSystemTest, OnlyRegularFilesAreReadAndZeroBytesNameNothing) {
    // Opening a pipe for reading normally blocks until somebody opens it for writing, so a missing
    // check would hang the test here.
    ASSERT_EQ(mkfifo((mTemp.Path() / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("Data", (mTemp.Path() / "link").c_str()), 0);
    // A folder (directly, through a link or with a trailing separator) and a pipe are refused
    // for reading; the pipe without waiting for a writer.
    for (const char* name : {"data", "data/images", "data/", "link", ".", "pipe"}) {
        // On Linux, fopen in a read-only mode succeeds on a folder and only the read fails, so
        // OpenFile has to refuse it by itself.
        for (const char* mode : {"rb", "r", "r+b"}) {
            FILE* file = platform::OpenFile(name, mode);
            EXPECT_EQ(file, nullptr) << name << " " << mode;
            if (file) std::fclose(file);
        }
        EXPECT_FALSE(platform::IsRegularFile(name)) << name;
    }
    EXPECT_TRUE(platform::IsRegularFile("link/sound.ini"));
    FILE* file = platform::OpenFile("link/sound.ini", "rb");
    ASSERT_NE(file, nullptr);
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, file), 3u);
    EXPECT_STREQ(text, "ini");
    std::fclose(file);

    // The system would read these names only up to the zero byte, as "data/sound.ini".
    const std::string zero("data/sound.ini\0.tmp", 19);
    EXPECT_EQ(platform::OpenFile(zero, "rb"), nullptr);
    EXPECT_EQ(platform::OpenFile(zero, "wb"), nullptr);
    EXPECT_FALSE(platform::Exists(zero));
    // The escape is just the zero byte; the x after it is an ordinary letter, which makes 6
    // characters.
    EXPECT_FALSE(platform::IsFolder(std::string("data\0x", 6)));
    EXPECT_FALSE(platform::IsRegularFile(zero));
    EXPECT_EQ(platform::GetModifiedTime(zero), 0);
    EXPECT_FALSE(platform::RemoveFile(zero));
    EXPECT_FALSE(platform::RemoveTree(std::string("data\0x", 6)));
    EXPECT_TRUE(fs::exists(mTemp.Path() / "Data/sound.ini"));
}

// The rules differ from shell patterns in one point: a ".*" at the end also matches a name without
// a dot, so "hero.*" finds "hero". A "*" may stand for nothing, a "?" needs exactly one character,
// case is ignored, and the whole name has to match: "a*b*c" fails on "aXbYcZ" because of the Z.
TEST(WildcardTest, MatchesLikeTheFindFunctions) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "anything.png", true},     {"*.*", "noextension", true},  {"*.*", "a.b.c", true},
        {"*.png", "HERO.PNG", true},     {"*.png", "hero.png.bak", false}, {"hero.*", "hero", true},
        {"vornapp*.dmo", "VornApp3.dmo", true}, {"vornapp*.dmo", "vornapp.dmo", true},
        {"?.txt", "a.txt", true},        {"?.txt", "ab.txt", false},    {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},      {"", "", true},                {"", "a", false},
        {"a?c", "ac", false},            {"*b*", "abc", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST_F(FileSystemTest, ListsFolderEntriesWithWildcards) {
    mTemp.WriteFile("Data/Images/Other.png", "12345");
    mTemp.WriteFile("Data/Images/notes.txt", "");
    // A folder with a matching name, to show that the pattern applies to folders as well as files.
    fs::create_directory(mTemp.Path() / "Data/Images/Sub.png");
    std::vector<platform::FolderEntry> entries;
    ASSERT_TRUE(platform::ListFolder("data\\images\\*.PNG", entries));
    ASSERT_EQ(entries.size(), 3u);
    // The fixed indexes rely on the entries coming back in name order.
    EXPECT_EQ(entries[0].name, "Hero.PNG");
    EXPECT_EQ(entries[1].name, "Other.png");
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_EQ(entries[2].name, "Sub.png");
    EXPECT_TRUE(entries[2].isFolder);
    EXPECT_NEAR(static_cast<double>(entries[1].modifiedTime), static_cast<double>(time(nullptr)), 60.0);

    // The vector still holds the three entries from before; a size of 2 shows that the call
    // replaces them and does not append.
    ASSERT_TRUE(platform::ListFolder("data\\*.*", entries));
    ASSERT_EQ(entries.size(), 2u);  // "." and ".." are left out
    EXPECT_EQ(entries[0].name, "Images");

    ASSERT_TRUE(platform::ListFolder("*", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Data");

    // No match in a folder that exists is a success with an empty list; false is for a folder that
    // cannot be found.
    EXPECT_TRUE(platform::ListFolder("data\\*.xyz", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(platform::ListFolder("nowhere\\*.*", entries));
}

TEST_F(FileSystemTest, MakesAndRemovesFilesAndFolders) {
    EXPECT_TRUE(platform::MakeFolder("data\\Cached"));
    EXPECT_TRUE(platform::MakeFolder("DATA\\cached"));  // already there (matched by case)
    EXPECT_TRUE(platform::IsFolder("Data/Cached"));
    EXPECT_FALSE(platform::MakeFolder("data\\sound.ini"));  // a file is not a folder
    // Only the last folder of a path is made; a missing parent is a failure.
    EXPECT_FALSE(platform::MakeFolder("no\\parent"));

    EXPECT_TRUE(platform::Exists("data\\SOUND.ini"));
    EXPECT_TRUE(platform::RemoveFile("data\\SOUND.ini"));
    EXPECT_FALSE(platform::Exists("data\\sound.ini"));
    EXPECT_FALSE(platform::RemoveFile("data\\sound.ini"));

    EXPECT_FALSE(platform::RemoveFolder("data\\images"));  // not empty
    EXPECT_TRUE(platform::RemoveFolder("data\\cached"));
    EXPECT_FALSE(platform::IsFolder("Data/Cached"));
}

TEST_F(FileSystemTest, ModifiedTimeIsSecondsSince1970) {
    const auto path = mTemp.Path() / "Data/sound.ini";
    fs::last_write_time(path, fs::file_time_type::clock::now());  // touch
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(platform::GetModifiedTime("DATA\\SOUND.INI"), static_cast<int64_t>(info.st_mtime));
    // Zero also means that there is no such file, so callers cannot tell it from a file dated at
    // the very start of 1970.
    EXPECT_EQ(platform::GetModifiedTime("data\\none.ini"), 0);
}

TEST_F(FileSystemTest, RemoveTreeRemovesLinksButNotWhatTheyPointTo) {
    // A second temporary folder holds what the links point to, so anything removed through a link
    // would be missed there.
    testing_support::TempDir outside;
    const std::string keep = outside.WriteFile("keep/precious.txt", "do not remove");
    mTemp.WriteFile("Tree/a/b/c.txt", "c");
    mTemp.WriteFile("Tree/top.txt", "top");
    fs::create_directory_symlink(outside.Path() / "keep", mTemp.Path() / "Tree/a/linkToFolder");
    fs::create_symlink(keep, mTemp.Path() / "Tree/linkToFile");
    fs::create_symlink(mTemp.Path() / "nowhere", mTemp.Path() / "Tree/dangling");

    EXPECT_TRUE(platform::RemoveTree("TREE\\"));
    // symlink_status looks at the entry itself. A plain exists follows links and would call a
    // dangling link gone although it is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mTemp.Path() / "Tree")));
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_TRUE(fs::exists(outside.Path() / "keep"));

    // A link given as the tree itself is removed as a link.
    fs::create_directory_symlink(outside.Path() / "keep", mTemp.Path() / "LinkedTree");
    EXPECT_TRUE(platform::RemoveTree("LinkedTree"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mTemp.Path() / "LinkedTree")));
    EXPECT_TRUE(fs::exists(keep));

    EXPECT_FALSE(platform::RemoveTree("no-such-tree"));
    // An empty path or "." would mean the working folder itself, so both are refused rather than
    // emptying it.
    EXPECT_FALSE(platform::RemoveTree(""));
    EXPECT_FALSE(platform::RemoveTree("."));
}

TEST_F(FileSystemTest, WorkingAndProgramFolders) {
    // Both sides are compared in canonical form, because the system reports the working folder
    // with links resolved while the temporary path may lead through one.
    EXPECT_EQ(fs::path(platform::GetWorkingFolder()), fs::canonical(mTemp.Path()));
    EXPECT_TRUE(platform::SetWorkingFolder("data\\IMAGES"));
    EXPECT_EQ(fs::path(platform::GetWorkingFolder()), fs::canonical(mTemp.Path() / "Data/Images"));
    EXPECT_FALSE(platform::SetWorkingFolder("no-such-folder"));

    const std::string program = platform::ProgramFolder();
    EXPECT_EQ(fs::path(program), fs::canonical("/proc/self/exe").parent_path());
    // Without a separator at the end, callers add their own before a file name.
    EXPECT_NE(program.back(), '/');
}

}  // namespace
