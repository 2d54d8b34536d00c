/*
 * Checks wildcard searches that run over archive entries and then over the disk. The fixture
 * mounts a small archive built in memory, and FindAll drives the FindFirst, FindNext, FindClose
 * sequence and gathers the names in the order they are delivered. The tests compare those lists,
 * so they pin down the order of matches as well as which names match.
 */
#include <gtest/gtest.h>

#include <set>

#include "files/PakDiskSearch.h"
#include "files/PakInterface.h"
#include "tests/support/PakTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// An empty list means FindFirst gave no handle, in which case there is nothing to close.
// Attributes are appended, one per name in the same order, so a caller that reuses its vector has
// to clear it between searches.
std::vector<std::string> FindAll(PakInterface& pak, const std::string& pattern, std::vector<uint32_t>* attributes = nullptr) {
    std::vector<std::string> names;
    PakFindData data;
    PakFindHandle* search = pak.FindFirst(pattern, &data);
    if (!search) return names;
    // FindFirst has already filled data with the first match, so it is stored before FindNext
    // overwrites it.
    do {
        names.push_back(data.fileName);
        if (attributes) attributes->push_back(data.attributes);
    } while (pak.FindNext(search, &data));
    EXPECT_TRUE(pak.FindClose(search));
    return names;
}

class PakSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mPak.MountPakArchiveBytes(
            "t.pak", pak_test::BuildArchive({{"data\\a.png", "1", {7, 9}},
                                             {"data\\b.jpg", "22", {}},
                                             {"data\\sub\\c.png", "333", {}},
                                             {"abc", "", {}},
                                             {"other\\d.png", "", {}}})));
    }
    PakInterface mPak;
};

}  // namespace

TEST_F(PakSearch, StarPatternsMatchArchiveKeys) {
    // The star spans backslashes too, so data\sub\c.png is found, and it is reported by its last
    // part alone.
    EXPECT_EQ(FindAll(mPak, "data\\*.*"), (std::vector<std::string>{"a.png", "b.jpg", "c.png"}));
    EXPECT_EQ(FindAll(mPak, "data/*.png"), (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(FindAll(mPak, "DATA\\*"), (std::vector<std::string>{"a.png", "b.jpg", "c.png"}));
    // The text before and after the star may not share characters: AB and BC need four, and abc
    // has three.
    EXPECT_TRUE(FindAll(mPak, "AB*BC").empty());
    EXPECT_EQ(FindAll(mPak, "a*c"), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(FindAll(mPak, "data\\*.g?f").empty());  // '?' is literal in archive tails
}

TEST_F(PakSearch, FindDataDescribesTheEntry) {
    PakFindData data;
    // A value the search would not produce for a one-byte entry, so that an overwrite would show.
    data.fileSizeHigh = 42;
    PakFindHandle* search = mPak.FindFirst("data\\a*", &data);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(data.fileName, "a.png");
    EXPECT_EQ(data.fileSizeLow, 1u);
    EXPECT_EQ(data.fileSizeHigh, 42u);  // left as the caller had it
    EXPECT_EQ(data.lastWriteTime, (PakFileTime{7, 9}));
    EXPECT_EQ(data.creationTime, (PakFileTime{7, 9}));
    EXPECT_EQ(data.attributes, 0u);
    mPak.FindClose(search);

    // A backslash inside the part matched by the tail marks a folder.
    std::vector<uint32_t> attributes;
    EXPECT_EQ(FindAll(mPak, "data\\*.*", &attributes).size(), 3u);
    EXPECT_EQ(attributes, (std::vector<uint32_t>{0, 0, 0}));
    attributes.clear();
    // The tail is just png here. The backslashes fall to the star, so both matches keep attribute
    // 0.
    EXPECT_EQ(FindAll(mPak, "data*png", &attributes).size(), 2u);
    EXPECT_EQ(attributes, (std::vector<uint32_t>{0, 0}));
    attributes.clear();
    EXPECT_EQ(FindAll(mPak, "data*sub\\c.png", &attributes).size(), 1u);
    EXPECT_EQ(attributes, (std::vector<uint32_t>{kPakAttributeDirectory}));
}

TEST_F(PakSearch, DiskMatchesFollowArchiveMatches) {
    testing_support::TempDir dir;
    dir.WriteFile("DISK/one.png", "x");
    dir.WriteFile("DISK/Two.PNG", "xy");
    dir.WriteFile("DISK/three.jpg", "x");
    dir.WriteFile("DISK/noext", "x");
    dir.WriteFile("DATA/z.png", "x");
    // The patterns below are relative, so the working folder decides which disk folder they
    // search.
    pak_test::ScopedWorkingFolder cwd(dir.Path());

    // Nothing in the archive: the disk answers, letter case ignored.
    EXPECT_EQ(FindAll(mPak, "disk\\*.png"), (std::vector<std::string>{"Two.PNG", "one.png"}));
    // The pattern *.* takes in noext as well, although that name has no dot.
    EXPECT_EQ(FindAll(mPak, "disk\\*.*").size(), 4u);
    // On disk '?' stands for one character, unlike in archive tails.
    EXPECT_EQ(FindAll(mPak, "disk\\t?o.png"), (std::vector<std::string>{"Two.PNG"}));
    EXPECT_EQ(FindAll(mPak, "disk\\three.jpg"), (std::vector<std::string>{"three.jpg"}));
    EXPECT_TRUE(FindAll(mPak, "disk\\*.gif").empty());
    EXPECT_TRUE(FindAll(mPak, "nofolder\\*.*").empty());

    // Archive entries first, then the disk folder of the same pattern.
    EXPECT_EQ(FindAll(mPak, "data\\*.png"), (std::vector<std::string>{"a.png", "c.png", "z.png"}));

    std::vector<uint32_t> attributes;
    // The fixture's five entries and the archive's own entry make six, so eight names are
    // expected.
    EXPECT_EQ(FindAll(mPak, "*", &attributes).size(), mPak.Entries().size() + 2);  // + DISK, DATA on disk
}
