/*
 * Checks the free PakFile functions in both of their states: with no PakInterface alive they read
 * from disk, and while one exists they go to its mounted archives. Both tests first assert that
 * GetPakInterface is null, because an interface left published would change where the files come
 * from. They then mix character reads, pushback, block reads and seeks on the handles they open.
 */
#include "files/PakFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/PakTestSupport.h"
#include "tests/support/TempDir.h"

// These tests run in processes where nothing else publishes an archive interface.

TEST(PakFileWrappers, WithoutAnInterfaceReadFromDisk) {
    ASSERT_EQ(GetPakInterface(), nullptr);
    testing_support::TempDir dir;
    const std::string path = dir.WriteFile("Sub/text.txt", "a\r\nb\r");
    // Separators as the data writes them go through the path resolver.
    std::string dataPath = path;
    std::replace(dataPath.begin(), dataPath.end(), '/', '\\');

    PakFileHandle* text = PakFileOpen(dataPath, "r");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(PakFileGetChar(text), 'a');
    EXPECT_EQ(PakFileGetChar(text), '\n');  // text reads skip carriage returns like the archive
    EXPECT_EQ(PakFileUngetChar('\n', text), '\n');
    EXPECT_EQ(PakFileGetChar(text), '\n');
    EXPECT_EQ(PakFileGetChar(text), 'b');
    // The last byte is a carriage return, so this read skips it and meets the end of the file.
    EXPECT_EQ(PakFileGetChar(text), EOF);
    EXPECT_TRUE(PakFileEof(text));
    EXPECT_EQ(PakFileClose(text), 0);

    PakFileHandle* binary = PakFileOpen(path, "rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(PakFileSeek(binary, 0, SEEK_END), 0);
    EXPECT_EQ(PakFileTell(binary), 5);
    PakFileSeek(binary, 1, SEEK_SET);
    char bytes[8] = {};
    // From offset 1 of 5 bytes a request for 8 yields 4, carriage returns included.
    EXPECT_EQ(PakFileRead(bytes, 1, 8, binary), 4u);
    EXPECT_EQ(std::string(bytes, 4), "\r\nb\r");
    EXPECT_EQ(PakFileClose(binary), 0);

    EXPECT_EQ(PakFileOpen(dir.Str() + "/missing.txt", "rb"), nullptr);
}

TEST(PakFileWrappers, ForwardToThePublishedInterface) {
    ASSERT_EQ(GetPakInterface(), nullptr);
    {
        // The block ends both interfaces' lives before the final check; second is destroyed first,
        // then pak.
        PakInterface pak;
        EXPECT_EQ(GetPakInterface(), &pak);
        PakInterface second;  // the first instance keeps the publication
        EXPECT_EQ(GetPakInterface(), &pak);
        ASSERT_TRUE(pak.MountPakArchiveBytes("t.pak", pak_test::BuildArchive({{"a\\b.txt", "x\r\ny", {}}})));

        PakFileHandle* h = PakFileOpen("A/B.TXT", "r");
        ASSERT_NE(h, nullptr);
        EXPECT_NE(h->entry, nullptr);
        EXPECT_EQ(PakFileGetChar(h), 'x');
        EXPECT_EQ(PakFileGetChar(h), '\n');
        EXPECT_EQ(PakFileUngetChar('\n', h), '\n');
        // The newline is at offset 2 of the entry: reading it moved to 3, the pushback returns to
        // 2.
        EXPECT_EQ(PakFileTell(h), 2);
        char rest[4] = {};
        EXPECT_EQ(PakFileRead(rest, 1, 4, h), 2u);
        EXPECT_EQ(std::string(rest, 2), "\ny");
        EXPECT_TRUE(PakFileEof(h));
        EXPECT_EQ(PakFileSeek(h, -1, SEEK_END), 0);
        EXPECT_FALSE(PakFileEof(h));
        EXPECT_EQ(PakFileClose(h), 0);
    }
    EXPECT_EQ(GetPakInterface(), nullptr);  // withdrawn with the interface
}
