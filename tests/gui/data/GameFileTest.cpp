// The game's file functions: block reads, whole files, bounded reads and sorted searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/data/GameFile.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

namespace {

// The letter at a position follows from the position alone, so a read from the wrong offset shows.
// Position 10, for example, holds 'k'.
std::string Counting(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

}  // namespace

TEST(GameFileTest, ReadFileBlockReadsWhatTheFileHas) {
    TempDir dir;
    const std::string content = Counting(1000);
    const std::string path = dir.WriteFile("Data/Big.bin", content);
    // The path differs from the one on disk in its separators and its case, and it has to open all
    // the same.
    GameFileHandle* f = OpenFileByMode(dir.Str() + "\\data\\big.bin", kFileRead);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetFileSize(f), 1000);
    std::vector<uint8_t> buffer(64, 0);
    EXPECT_EQ(ReadFileBlock(f, 100, buffer.data(), 45), 45);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 45), content.substr(100, 45));
    // 45 bytes from 990 would run to 1035, but the file ends at 1000, so 10 are read and reported.
    // Starting beyond the end gives 0 in the same way, not an error value.
    EXPECT_EQ(ReadFileBlock(f, 990, buffer.data(), 45), 10);
    EXPECT_EQ(ReadFileBlock(f, 2000, buffer.data(), 45), 0);
    EXPECT_EQ(ReadFileBlock(f, 0, buffer.data(), 0), 0);
    CloseFile(f);
}

TEST(GameFileTest, AReadErrorEndsTheReadInsteadOfLoopingForever) {
    // A folder opens as a stream whose reads fail without reaching the end of a file.
    TempDir dir;
    dir.WriteFile("folder/inside.txt", "x");
    GameFileHandle* f = OpenFileByMode(dir.Str() + "/folder", kFileRead);
    if (f == nullptr) GTEST_SKIP() << "folders do not open as streams here";
    std::vector<uint8_t> buffer(64, 0);
    // A failed read returns no bytes but does not set the end-of-file state, so a loop that waited
    // for the end alone would not stop here.
    EXPECT_EQ(ReadFileBlock(f, 0, buffer.data(), 45), 0);
    EXPECT_EQ(ReadToEnd(f, buffer.data(), 64), 0);
    CloseFile(f);
}

TEST(GameFileTest, ReadToEndStopsAtItsCapacity) {
    TempDir dir;
    const std::string path = dir.WriteFile("f.bin", Counting(100));
    GameFileHandle* f = OpenFileByMode(path, kFileRead);
    ASSERT_NE(f, nullptr);
    // One byte more than the capacity, filled with a marker that the text does not contain, shows
    // whether the read writes past its limit.
    std::vector<uint8_t> buffer(41, 0xEE);
    // 90 bytes remain after the seek, more than the 40 allowed, so the capacity ends the read and
    // not the file. The 'k' below shows that reading begins at the current position.
    ASSERT_TRUE(SeekFile(f, 10));
    EXPECT_EQ(ReadToEnd(f, buffer.data(), 40), 40);
    EXPECT_EQ(buffer[40], 0xEE);
    EXPECT_EQ(buffer[0], 'k');
    CloseFile(f);
}

TEST(GameFileTest, LoadFileBufferRefusesEmptyAndMissingFiles) {
    TempDir dir;
    sFileBuffer buffer;
    buffer.path = dir.WriteFile("empty.txt", "");
    // An empty file is refused just like a missing one, so a successful load means at least one
    // byte. The same buffer is used again after each failure, which must not spoil the next load.
    EXPECT_FALSE(LoadFileBuffer(buffer));
    EXPECT_EQ(buffer.size, 0);
    EXPECT_TRUE(buffer.data.empty());
    buffer.path = dir.Str() + "/missing.txt";
    EXPECT_FALSE(LoadFileBuffer(buffer));
    buffer.path = dir.WriteFile("three.txt", "abc");
    ASSERT_TRUE(LoadFileBuffer(buffer));
    EXPECT_EQ(buffer.size, 3);
    FreeFileBuffer(buffer);
    EXPECT_EQ(buffer.size, 0);
}

TEST(GameFileTest, OnlyTheThreeModesOpen) {
    TempDir dir;
    const std::string path = dir.WriteFile("m.bin", "x");
    EXPECT_EQ(OpenFileByMode(path, 0), nullptr);
    EXPECT_EQ(OpenFileByMode(path, 4), nullptr);
    GameFileHandle* w = OpenFileByMode(dir.Str() + "/w.bin", kFileWrite);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(WriteBytes(w, "hello", 1, 5));
    // Closing flushes what the stream still holds, so this must come before the file is read back.
    CloseFile(w);
    sFileBuffer buffer;
    buffer.path = dir.Str() + "/w.bin";
    ASSERT_TRUE(LoadFileBuffer(buffer));
    EXPECT_EQ(std::string(buffer.data.begin(), buffer.data.end()), "hello");
}

TEST(GameFileTest, SearchesGiveSortedNames) {
    TempDir dir;
    for (const char* name : {"zeta.atxt", "Alpha.ATXT", "beta.atxt", "gamma.txt"}) {
        dir.WriteFile(std::string("anim/") + name, "x");
    }
    // This folder's name matches the pattern as well, but a search gives files only, so it must
    // not appear in the result.
    dir.WriteFile("anim/sub.atxt/inner", "x");
    // The pattern matches without regard to case, in the folder as well as in the file names. The
    // names come back without a path and spelled as they are on disk.
    const std::vector<std::string> found = FindDataFiles(dir.Str() + "\\ANIM\\*.atxt");
    EXPECT_EQ(found, (std::vector<std::string>{"Alpha.ATXT", "beta.atxt", "zeta.atxt"}));
}
