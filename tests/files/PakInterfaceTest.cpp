/*
 * Checks PakInterface from mounting to reading: name lookup, the choice between archive and disk,
 * seeking, reading and the refusal of damaged archives. The PakFolderArchive tests pack a real
 * folder with the writer code and mount the result by file name, so writer and reader are tested
 * against each other. The other tests mostly mount bytes from BuildArchive, which lets them fix
 * the exact contents and order of the entries. ReadEntry does the open, read and close for tests
 * that care about contents alone.
 */
#include "files/PakInterface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "files/PakFile.h"
#include "files/PakWriter.h"
#include "tests/support/PakTestSupport.h"
#include "tests/support/TempDir.h"

using pak_test::BuildArchive;

namespace {

// The small buffer makes longer entries take several reads: 15 bytes arrive as 7, 7 and 1, and the
// next read returns 0 and ends the loop. With an element size of 1 the returned count is a byte
// count.
std::string ReadAll(PakInterface& pak, PakFileHandle* handle) {
    std::string out;
    char buffer[7];
    size_t n;
    while ((n = pak.Read(buffer, 1, sizeof buffer, handle)) > 0) out.append(buffer, n);
    return out;
}

// A failed open yields the marker <missing>, which keeps it apart from an entry that exists but is
// empty.
std::string ReadEntry(PakInterface& pak, const std::string& name) {
    PakFileHandle* handle = pak.OpenFile(name, "rb");
    if (!handle) return "<missing>";
    std::string out = ReadAll(pak, handle);
    pak.CloseFile(handle);
    return out;
}

// An archive written by the pak tool's code from a folder on disk, mounted with the working
// folder set to where it lies.
class PakFolderArchive : public ::testing::Test {
protected:
    void SetUp() override {
        mSource.WriteFile("data/images/a.png", "PNG-A");
        // The folder is spelled Images here and images above, so the tests can show that lookup
        // ignores the difference while the stored name keeps it.
        mSource.WriteFile("data/Images/B.PNG", "PNG-B");
        mSource.WriteFile("data/x.xml", "<x/>");
        // The explicit length of 15 keeps the zero byte and what follows it; a plain literal would
        // end at "zero".
        mSource.WriteFile("readme.txt", std::string("line\r\nzero\0byte", 15));
        std::vector<PakWriterEntry> entries;
        std::string error;
        ASSERT_TRUE(CollectPakFolder(mSource.Str(), &entries, &error)) << error;
        ASSERT_TRUE(WritePakArchive((mGame.Path() / "main.pak").string(), entries, &error)) << error;
        // The archive is mounted by a relative name, so the working folder has to be set first.
        mCwd = std::make_unique<pak_test::ScopedWorkingFolder>(mGame.Path());
        ASSERT_TRUE(mPak.MountPakArchive("main.pak"));
    }

    testing_support::TempDir mSource;
    testing_support::TempDir mGame;
    // Members are destroyed in reverse order, so mPak and then mCwd go before the temporary
    // folders.
    std::unique_ptr<pak_test::ScopedWorkingFolder> mCwd;
    PakInterface mPak;
};

}  // namespace

TEST_F(PakFolderArchive, NamesAreFoundWhateverTheirSeparatorsAndCase) {
    EXPECT_EQ(ReadEntry(mPak, "data/images/a.png"), "PNG-A");
    EXPECT_EQ(ReadEntry(mPak, "DATA\\IMAGES\\b.png"), "PNG-B");
    // The ".." is resolved in the name itself; the archive has no data\sub folder.
    EXPECT_EQ(ReadEntry(mPak, "data\\sub\\..\\x.xml"), "<x/>");
    EXPECT_EQ(ReadEntry(mPak, "data//x.xml"), "<x/>");
    EXPECT_EQ(ReadEntry(mPak, "readme.txt"), std::string("line\r\nzero\0byte", 15));
    // An absolute path below the working folder leads to the same entry as the relative name.
    EXPECT_EQ(ReadEntry(mPak, (mGame.Path() / "data/x.xml").string()), "<x/>");
    // This name climbs out of the working folder, so it must not be taken for data\x.xml.
    EXPECT_EQ(ReadEntry(mPak, "..\\data\\x.xml"), "<missing>");
    EXPECT_EQ(ReadEntry(mPak, "data/none.xml"), "<missing>");

    // The stored names keep their case and backslashes.
    ASSERT_TRUE(mPak.Entries().count("DATA\\IMAGES\\B.PNG"));
    EXPECT_EQ(mPak.Entries().at("DATA\\IMAGES\\B.PNG").name, "data\\Images\\B.PNG");

    // Every read mode is served from the archive.
    for (const char* mode : {"r", "rb", "rt", "RB"}) {
        PakFileHandle* handle = mPak.OpenFile("data/x.xml", mode);
        ASSERT_NE(handle, nullptr) << mode;
        // A handle with an entry reads from the archive; one opened on disk has a null entry.
        EXPECT_NE(handle->entry, nullptr) << mode;
        mPak.CloseFile(handle);
    }
}

TEST_F(PakFolderArchive, FoldersAndNamesWithZeroBytesAreNotOpened) {
    mGame.WriteFile("disk/only.txt", "from disk");
    // Archive and disk alike: a zero byte would cut the name to one that exists.
    EXPECT_EQ(ReadEntry(mPak, std::string("data/x.xml\0junk", 15)), "<missing>");
    EXPECT_EQ(ReadEntry(mPak, std::string("disk/only.txt\0junk", 18)), "<missing>");
    // Folders are no files, on disk or as a path of archive entries.
    for (const char* name : {"disk", "disk/", "disk\\", ".", "data\\images\\", "data/images/"}) {
        EXPECT_EQ(ReadEntry(mPak, name), "<missing>") << name;
        EXPECT_EQ(PakFileOpen(name, "rb"), nullptr) << name;
    }
    EXPECT_FALSE(mPak.MountPakArchive("disk"));
    EXPECT_FALSE(mPak.MountPakArchive(std::string("main.pak\0x", 10)));
    // The plain name still opens, so the refusals above come from the names and not from a missing
    // file.
    EXPECT_EQ(ReadEntry(mPak, "disk/only.txt"), "from disk");
}

TEST_F(PakFolderArchive, TheArchiveItselfReadsUnscrambled) {
    // The mounted archive has an entry for itself, and reading through it gives the decoded bytes,
    // although the file on disk is stored scrambled.
    PakFileHandle* handle = mPak.OpenFile("main.pak", "rb");
    ASSERT_NE(handle, nullptr);
    uint8_t header[8];
    // One element of 8 bytes is requested, so a full read returns 1, not 8.
    ASSERT_EQ(mPak.Read(header, 8, 1, handle), 1u);
    EXPECT_EQ(std::memcmp(header, "\xC0\x4A\xC0\xBA\0\0\0\0", 8), 0);
    mPak.CloseFile(handle);
}

TEST_F(PakFolderArchive, WriteModesGoToDisk) {
    // Opening for writing does not create folders, so data has to exist on disk first.
    std::filesystem::create_directory(mGame.Path() / "data");
    PakFileHandle* handle = mPak.OpenFile("data/x.xml", "wb");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->entry, nullptr);
    mPak.CloseFile(handle);
    EXPECT_TRUE(std::filesystem::exists(mGame.Path() / "data/x.xml"));
    // The archive entry still shadows the empty disk file for reading.
    EXPECT_EQ(ReadEntry(mPak, "data/x.xml"), "<x/>");
    // Names the archive lacks come from disk, through the path resolver.
    mGame.WriteFile("disk/only.txt", "from disk");
    EXPECT_EQ(ReadEntry(mPak, "disk\\only.txt"), "from disk");
}

TEST(PakInterface, LaterDuplicatesWin) {
    PakInterface pak;
    // Both names fold to the key A.TXT, so the later record replaces the earlier one within a
    // single archive.
    ASSERT_TRUE(pak.MountPakArchiveBytes("one.pak", BuildArchive({{"a.txt", "first", {}}, {"A.TXT", "second", {}}})));
    EXPECT_EQ(ReadEntry(pak, "a.txt"), "second");
    ASSERT_TRUE(pak.MountPakArchiveBytes("two.pak", BuildArchive({{"dir\\A.txt", "x", {}}, {"a.txt", "third", {}}})));
    // The same rule holds across archives: the one mounted last wins. dir\A.txt has a different
    // key and leaves a.txt alone.
    EXPECT_EQ(ReadEntry(pak, "a.txt"), "third");
    EXPECT_EQ(ReadEntry(pak, "dir/a.txt"), "x");
}

TEST(PakInterface, UnmountedArchivesAreGoneAndTheirPathMountsAnew) {
    PakInterface pak;
    ASSERT_TRUE(pak.MountPakArchiveBytes("main.pak", BuildArchive({{"a.txt", "old", {}}})));
    // Mounting a path that is already mounted succeeds, and its entries replace the older ones.
    ASSERT_TRUE(pak.MountPakArchiveBytes("main.pak", BuildArchive({{"a.txt", "new", {}}})));
    EXPECT_EQ(ReadEntry(pak, "a.txt"), "new");
    pak.UnmountPakArchives();
    // Unmounting also removes the entry that each archive has for itself.
    EXPECT_TRUE(pak.Entries().empty());
    EXPECT_EQ(ReadEntry(pak, "a.txt"), "<missing>");
    // Mounting by file name again reads the file as it is now, not a copy kept from before.
    testing_support::TempDir dir;
    pak_test::ScopedWorkingFolder cwd(dir.Path());
    dir.WriteFile("main.pak", [] {
        const std::vector<uint8_t> bytes = BuildArchive({{"a.txt", "first", {}}});
        return std::string(bytes.begin(), bytes.end());
    }());
    ASSERT_TRUE(pak.MountPakArchive("main.pak"));
    EXPECT_EQ(ReadEntry(pak, "a.txt"), "first");
    pak.UnmountPakArchives();
    dir.WriteFile("main.pak", [] {
        const std::vector<uint8_t> bytes = BuildArchive({{"a.txt", "second", {}}});
        return std::string(bytes.begin(), bytes.end());
    }());
    ASSERT_TRUE(pak.MountPakArchive("main.pak"));
    EXPECT_EQ(ReadEntry(pak, "a.txt"), "second");
}

TEST(PakInterface, SeeksAreClampedToTheEntry) {
    PakInterface pak;
    ASSERT_TRUE(pak.MountPakArchiveBytes("t.pak", BuildArchive({{"e", std::string(100, 'z'), {}}})));
    PakFileHandle* h = pak.OpenFile("e", "rb");
    ASSERT_NE(h, nullptr);
    // The rows run in order on one handle, so SEEK_CUR starts from the row before: 0 + 10 gives
    // 10, then 10 - 20 is clamped to 0. The unknown origin 99 leaves the position at 0, and the
    // last row cuts 101 to 100. Seek returns 0 even when it clamps.
    const struct {
        int32_t offset;
        int origin;
        int32_t position;
    } seeks[] = {{-4, SEEK_END, 96}, {500, SEEK_SET, 100}, {-1, SEEK_SET, 0}, {10, SEEK_CUR, 10},
                 {-20, SEEK_CUR, 0}, {5, 99, 0},          {1, SEEK_END, 100}};
    for (const auto& s : seeks) {
        EXPECT_EQ(pak.Seek(h, s.offset, s.origin), 0);
        EXPECT_EQ(pak.Tell(h), s.position) << s.offset << " from " << s.origin;
    }
    pak.CloseFile(h);
}

TEST(PakInterface, ReadsAtTheEndDeliverWhatIsLeft) {
    PakInterface pak;
    // The second entry gives a read that runs past the end of the first one something wrong to
    // pick up.
    ASSERT_TRUE(pak.MountPakArchiveBytes("t.pak", BuildArchive({{"e", "0123456789abcdef", {}}, {"next", "NEXT", {}}})));
    PakFileHandle* h = pak.OpenFile("e", "rb");
    ASSERT_NE(h, nullptr);
    pak.Seek(h, 10, SEEK_SET);
    char buffer[40] = {};
    EXPECT_FALSE(pak.IsEof(h));
    // The request is for 40 bytes, but from position 10 of 16 only 6 are left, and 6 / 4 gives one
    // whole element. The position still advances by all 6 bytes.
    EXPECT_EQ(pak.Read(buffer, 4, 10, h), 1u);  // 6 bytes copied, one whole element
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(pak.Tell(h), 16);
    EXPECT_TRUE(pak.IsEof(h));
    EXPECT_EQ(pak.Read(buffer, 1, 1, h), 0u);
    EXPECT_EQ(pak.GetChar(h), EOF);

    // Element counts whose byte total overflows are cut to what is left, not wrapped.
    pak.Seek(h, 0, SEEK_SET);
    // All 16 bytes are delivered, which makes two elements of 8.
    EXPECT_EQ(pak.Read(buffer, 8, SIZE_MAX / 4, h), 2u);
    EXPECT_EQ(std::string(buffer, 16), "0123456789abcdef");
    pak.Seek(h, 0, SEEK_SET);
    // A zero element size asks for nothing: the count is 0 and the position stays put.
    EXPECT_EQ(pak.Read(buffer, 0, 5, h), 0u);
    EXPECT_EQ(pak.Tell(h), 0);
    pak.CloseFile(h);
}

TEST(PakInterface, CarriageReturnsAreSkippedByCharacterAndLineReads) {
    PakInterface pak;
    ASSERT_TRUE(pak.MountPakArchiveBytes(
        "t.pak", BuildArchive({{"crlf", "a\r\n", {}}, {"tail", "ab\r", {}}, {"next", "X", {}},
                               {"lines", "one\r\ntwo\r\r\nthree", {}}})));
    PakFileHandle* h = pak.OpenFile("crlf", "r");
    ASSERT_NE(h, nullptr);
    // Pushback at the start still returns the character, though there is no position to step back
    // to.
    EXPECT_EQ(pak.UngetChar('q', h), 'q');
    EXPECT_EQ(pak.Tell(h), 0);  // not below the start
    EXPECT_EQ(pak.GetChar(h), 'a');
    EXPECT_EQ(pak.GetChar(h), '\n');
    EXPECT_EQ(pak.GetChar(h), EOF);
    // The failed read left the position at the end, 3, so one step back lands on the newline at 2.
    pak.UngetChar('\n', h);
    EXPECT_EQ(pak.GetChar(h), '\n');
    pak.CloseFile(h);

    // A skipped carriage return at the very end must not run into the next entry.
    h = pak.OpenFile("tail", "r");
    EXPECT_EQ(pak.GetChar(h), 'a');
    EXPECT_EQ(pak.GetChar(h), 'b');
    // Here the entry "next" follows, so a missing end check after the skip would return 'X'.
    EXPECT_EQ(pak.GetChar(h), EOF);
    pak.CloseFile(h);

    h = pak.OpenFile("lines", "r");
    char line[32];
    EXPECT_STREQ(pak.GetLine(line, sizeof line, h), "one\n");
    // A size of 3 leaves room for two characters and the terminator; the rest of the line stays
    // for the next call.
    EXPECT_STREQ(pak.GetLine(line, 3, h), "tw");
    // Both carriage returns before this newline are dropped.
    EXPECT_STREQ(pak.GetLine(line, sizeof line, h), "o\n");
    // The last line has no newline and is returned as it is; only the call after it, with nothing
    // left, gives null.
    EXPECT_STREQ(pak.GetLine(line, sizeof line, h), "three");
    EXPECT_EQ(pak.GetLine(line, sizeof line, h), nullptr);
    pak.CloseFile(h);
}

TEST(PakInterface, EmptyDirectoryMounts) {
    PakInterface pak;
    ASSERT_TRUE(pak.MountPakArchiveBytes("empty.pak", BuildArchive({})));
    EXPECT_EQ(pak.Entries().size(), 1u);  // the archive's own entry
    // The archive's own entry is keyed in upper case like the others.
    EXPECT_TRUE(pak.Entries().count("EMPTY.PAK"));
}

TEST(PakInterface, MalformedArchivesAreRefusedWhole) {
    const std::vector<uint8_t> good = BuildArchive({{"a", "AAAA", {}}, {"b", "BB", {}}});
    // Layout: header 8; record "a" at 8 (size field at 11); record "b" at 23 (size at 26);
    // terminator at 38; data from 39.
    ASSERT_EQ(good.size(), 45u);
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    // Each case edits a fresh copy of the good archive, so it carries just its own damage.
    auto damaged = [&](const char* what, auto edit) {
        std::vector<uint8_t> bytes = good;
        edit(bytes);
        cases.push_back({what, std::move(bytes)});
    };
    damaged("bad magic", [](auto& b) { pak_test::Poke32(b, 0, 0xBAC04AC1); });
    damaged("bad version", [](auto& b) { pak_test::Poke32(b, 4, 1); });
    // Mounting expects scrambled bytes, so XORing each of them with the scramble byte must make
    // the archive unreadable.
    damaged("unscrambled", [](auto& b) {
        for (auto& byte : b) byte ^= kPakScrambleByte;
    });
    // As a signed 32-bit number this size is -16.
    damaged("negative size", [](auto& b) { pak_test::Poke32(b, 11, 0xFFFFFFF0u); });
    // Entry b starts at 43 and has 2 bytes; a size of 3 would end at 46, one past the archive's
    // 45.
    damaged("oversized entry", [](auto& b) { pak_test::Poke32(b, 26, 3); });
    // The largest positive signed 32-bit size: added to the data start at 39, it would overflow a
    // signed 32-bit offset.
    damaged("huge entry", [](auto& b) { pak_test::Poke32(b, 11, 0x7FFFFFFFu); });
    damaged("truncated data", [](auto& b) { b.pop_back(); });
    // Record b covers bytes 23 to 37, so a cut at 30 ends inside it.
    damaged("truncated record", [](auto& b) { b.resize(30); });
    damaged("header only part", [](auto& b) { b.resize(6); });
    cases.push_back({"empty file", {}});

    for (const Damage& c : cases) {
        PakInterface pak;
        EXPECT_FALSE(pak.MountPakArchiveBytes("bad.pak", c.bytes)) << c.what;
        // Refusal has to leave nothing behind, neither the sound entry a ahead of a damaged b nor
        // the archive's own entry.
        EXPECT_TRUE(pak.Entries().empty()) << c.what;
    }
    // The undamaged bytes must mount, or the refusals above would prove nothing about the damage.
    PakInterface pak;
    EXPECT_TRUE(pak.MountPakArchiveBytes("good.pak", good));
    EXPECT_EQ(ReadEntry(pak, "b"), "BB");
}

TEST(PakInterface, MissingArchiveFileIsRefused) {
    PakInterface pak;
    EXPECT_FALSE(pak.MountPakArchive("/nonexistent/folder/main.pak"));
}
