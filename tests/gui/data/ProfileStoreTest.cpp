/*
 * Tests the profile store: the exact bytes it writes, what it makes of short or damaged files, how
 * names are cut, and which profile is current after creating, selecting and deleting. The list,
 * the header, the current profile and the remembered path are global, so the fixture resets them
 * around each test. Tests that save call LoadProfiles first, even with no file there, because it
 * sets the path SaveProfiles writes to. A file is a 48-byte header followed by records of 652
 * bytes, and several tests build or cut such files by hand.
 */
#include "gui/data/ProfileStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian stores into a fixture, offset by offset from the file layout table.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Goes through the bit pattern of the float, so 0.5 (0x3f000000) is stored as 00 00 00 3f.
void PutFloat(std::vector<uint8_t>& b, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(b, at, bits);
}
// Two bytes per UTF-16 unit, low byte first. No terminator is written: the zeroed buffer supplies
// it, unless the name fills its field.
void PutName(std::vector<uint8_t>& b, size_t at, const std::u16string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        b[at + 2 * i] = uint8_t(name[i]);
        b[at + 2 * i + 1] = uint8_t(name[i] >> 8);
    }
}

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProfileStore();
        mPath = mDir.Str() + "/profile.dat";
    }
    void TearDown() override { ResetProfileStore(); }

    testing_support::TempDir mDir;
    std::string mPath;
};

TEST_F(ProfileStoreTest, WrittenFileIsTheByteLayout) {
    LoadProfiles(mPath);  // no file yet: remembers the path
    gOptFullscreen = 0;
    gOptCustomCursors = 1;
    // Has to be set before CreateProfile, which runs it on the new profile. Its 3 is expected in
    // the file below.
    gInitProfileUpgrades = [](sProfile& p) { p.SetUpgradeLevel(1, 2, 3); };
    ASSERT_TRUE(CreateProfile(u"Ann\u00e9"));
    sProfile& p = *gCurrentProfile;
    p.currentEpisode = 2;
    p.currentLevel = 7;
    p.furthestEpisode = 3;
    p.furthestLevel = 9;
    p.totalScore = 123456;
    p.money = -5;
    p.SetUpgradeLevel(3, 63, 9);
    p.SetLevelRating(3, 9, 4);
    p.SetLevelScore(0, 0, 1000);
    p.SetLevelScore(3, 9, -2);
    p.gradePoints = 19;
    p.ratingTotal = 80;
    p.previousRatingTotal = 77;
    p.SetFlag(11, 1);
    p.perfectBlenderCount = 11;
    p.perfectFishTankCount = 12;
    p.perfectShashlikCount = 13;
    p.perfectTeaCount = 14;
    p.veryHappyCustomers = 15;
    p.customersServed = 16;
    p.tutorialSteps[48] = 1;
    p.lastLevel = 6;
    p.lastEpisode = 1;
    p.lastResult = 3;
    p.savedGameFlag = 1;
    ASSERT_TRUE(SaveProfiles());

    // One record, 700 bytes in all. Starting from zeros means that every byte not set below, gaps
    // included, must be written as zero.
    std::vector<uint8_t> expected(48 + 652, 0);
    // The header holds the record count at 0, the current name in 40 bytes from 4, and the record
    // size at 44.
    Put32(expected, 0, 1);
    PutName(expected, 4, u"Ann\u00e9");
    Put32(expected, 44, 652);
    const size_t r = 48;
    PutName(expected, r + 0, u"Ann\u00e9");
    expected[r + 40] = 0;
    expected[r + 41] = 1;
    // The test never sets 0.5 and 0.7: they are what a new profile starts with. Bytes 42 and 43
    // are a gap that puts the floats at a multiple of four.
    PutFloat(expected, r + 44, 0.5f);
    PutFloat(expected, r + 48, 0.7f);
    Put32(expected, r + 52, 2);
    Put32(expected, r + 56, 7);
    Put32(expected, r + 60, 3);
    Put32(expected, r + 64, 9);
    Put32(expected, r + 68, 123456);
    Put32(expected, r + 72, uint32_t(-5));
    // Upgrade levels are four rows of 64 single bytes from offset 76. Row 1, item 2 is at 76 + 64
    // + 2 = 142, and row 3, item 63 at 331, the last byte before the ratings.
    expected[r + 76 + 64 * 1 + 2] = 3;
    expected[r + 76 + 64 * 3 + 63] = 9;
    // Ratings are ten bytes per episode, so episode 3, level 9 is at 332 + 39 = 371. The scores
    // follow in the same order with four bytes each, which puts the same level at 372 + 156 = 528.
    expected[r + 332 + 10 * 3 + 9] = 4;
    Put32(expected, r + 372, 1000);
    Put32(expected, r + 372 + 4 * 39, uint32_t(-2));
    // Of the ones at 532, 584, 585 and 648 the test sets a single one, through savedGameFlag. The
    // others come with a new profile.
    Put32(expected, r + 532, 1);
    Put32(expected, r + 536, 19);
    Put32(expected, r + 540, 80);
    Put32(expected, r + 544, 77);
    // Flag 11 is the last of twelve bytes, right before the counters that start at 560.
    expected[r + 548 + 11] = 1;
    Put32(expected, r + 560, 11);
    Put32(expected, r + 564, 12);
    Put32(expected, r + 568, 13);
    Put32(expected, r + 572, 14);
    Put32(expected, r + 576, 15);
    Put32(expected, r + 580, 16);
    expected[r + 584] = 1;
    expected[r + 585] = 1;
    expected[r + 586 + 48] = 1;
    Put32(expected, r + 636, 6);
    Put32(expected, r + 640, 1);
    Put32(expected, r + 644, 3);
    expected[r + 648] = 1;
    EXPECT_EQ(ReadBytes(mPath), expected);

    // Read back and written again: the same bytes.
    ASSERT_TRUE(LoadProfiles(mPath));
    // The reference p was taken before this load, so the checks go through the current profile
    // again.
    ASSERT_NE(gCurrentProfile, nullptr);
    EXPECT_EQ(gCurrentProfile->GetLevelScore(3, 9), -2);
    ASSERT_TRUE(SaveProfiles());
    EXPECT_EQ(ReadBytes(mPath), expected);
}

TEST_F(ProfileStoreTest, ShortAndDamagedFilesLoadOnlyCompleteRecords) {
    LoadProfiles(mPath);
    ASSERT_TRUE(CreateProfile(u"one"));
    ASSERT_TRUE(CreateProfile(u"two"));
    ASSERT_TRUE(CreateProfile(u"three"));
    ASSERT_TRUE(SaveProfiles());
    const std::vector<uint8_t> whole = ReadBytes(mPath);
    ASSERT_EQ(whole.size(), 48u + 3 * 652u);

    struct Case {
        const char* what;
        size_t length;
        size_t profiles;
        bool current;
    };
    // Each case is a cut of the same file, whose header says three records. The count after
    // loading must be that of the records read, not the header's. With 1000 bytes there is room
    // for one record and 300 bytes over; with 2003 the third record lacks one byte and is dropped
    // whole.
    const Case cases[] = {
        {"empty", 0, 0, false},
        {"half a header", 20, 0, false},
        {"header only", 48, 0, false},
        {"one record and a half", 48 + 652 + 300, 1, true},
        {"two records and a byte short", 48 + 3 * 652 - 1, 2, true},
        {"whole", 48 + 3 * 652, 3, true},
    };
    for (const Case& c : cases) {
        WriteBytes(mPath, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(c.length)));
        // A load that yields no record returns false, even when the header was complete.
        EXPECT_EQ(LoadProfiles(mPath), c.profiles > 0) << c.what;
        EXPECT_EQ(gProfiles.size(), c.profiles) << c.what;
        EXPECT_EQ(gProfileHeader.count, c.profiles) << c.what;
        EXPECT_EQ(gCurrentProfile != nullptr, c.current) << c.what;
        // "three" is named in the header; without its record the first profile is current.
        if (c.current && c.profiles < 3) {
            EXPECT_EQ(NameOf(gCurrentProfile->name), u"one") << c.what;
            EXPECT_EQ(NameOf(gProfileHeader.currentName), u"one") << c.what;
        }
    }

    std::vector<uint8_t> wrongSize = whole;
    // A record size other than 652 rejects the whole file, although all its records are there.
    Put32(wrongSize, 44, 651);
    WriteBytes(mPath, wrongSize);
    EXPECT_FALSE(LoadProfiles(mPath));
    EXPECT_TRUE(gProfiles.empty());

    std::vector<uint8_t> hugeCount = whole;
    // The count is only an upper bound: reading stops at the end of the file, so the three records
    // present are loaded.
    Put32(hugeCount, 0, 0xffffffffu);
    WriteBytes(mPath, hugeCount);
    EXPECT_TRUE(LoadProfiles(mPath));
    EXPECT_EQ(gProfiles.size(), 3u);
}

TEST_F(ProfileStoreTest, EpisodeAndLevelOutsideTheGameAreClampedAtLoad) {
    std::vector<uint8_t> file(48 + 652, 0);
    Put32(file, 0, 1);
    Put32(file, 44, 652);
    PutName(file, 48, u"x");
    // Episodes run from 0 to 3 and levels from 0 to 9. The current pair goes from 7 and -1 to 3
    // and 0, the furthest pair from 1000 and 10 to 3 and 9.
    Put32(file, 48 + 52, 7);
    Put32(file, 48 + 56, uint32_t(-1));
    Put32(file, 48 + 60, 1000);
    Put32(file, 48 + 64, 10);
    WriteBytes(mPath, file);
    ASSERT_TRUE(LoadProfiles(mPath));
    const sProfile& p = gProfiles.front();
    EXPECT_EQ(p.currentEpisode, 3);
    EXPECT_EQ(p.currentLevel, 0);
    EXPECT_EQ(p.furthestEpisode, 3u);
    EXPECT_EQ(p.furthestLevel, 9u);
}

TEST_F(ProfileStoreTest, NamesAreBoundedAtTwentyUnits) {
    // Names that fill all 20 units without a NUL, in the header and in the record.
    const std::u16string twenty = u"ABCDEFGHIJKLMNOPQRST";
    std::vector<uint8_t> file(48 + 652, 0);
    Put32(file, 0, 1);
    PutName(file, 4, twenty);
    Put32(file, 44, 652);
    PutName(file, 48, twenty);
    file[48 + 40] = 0x41;  // the byte after the name field is not part of it
    WriteBytes(mPath, file);
    ASSERT_TRUE(LoadProfiles(mPath));
    ASSERT_NE(gCurrentProfile, nullptr);
    // A read that went on until a NUL would also take the next unit, 0x0041, and give 21 letters
    // ending in a second A.
    EXPECT_EQ(NameOf(gCurrentProfile->name), twenty);
    EXPECT_NE(FindProfile(twenty), nullptr);
}

TEST_F(ProfileStoreTest, LongNamesAreCutToNineteen) {
    LoadProfiles(mPath);
    const std::u16string name25 = u"abcdefghijklmnopqrstuvwxy";
    ASSERT_TRUE(CreateProfile(name25));
    // The field has 20 units and a created name leaves the last one for the NUL, so 19 remain.
    EXPECT_EQ(NameOf(gCurrentProfile->name), name25.substr(0, 19));
    EXPECT_EQ(NameOf(gProfileHeader.currentName), name25.substr(0, 19));
    // The duplicate check works on the cut name: without its zzz this is the name already stored.
    EXPECT_FALSE(CreateProfile(name25.substr(0, 19) + u"zzz"));
    EXPECT_EQ(gProfiles.size(), 1u);

    ASSERT_TRUE(CreateProfile(u"b"));
    SelectProfile(name25);  // no such whole name: current unchanged, header written cut
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"b");
    SelectProfile(name25.substr(0, 19));
    EXPECT_EQ(NameOf(gCurrentProfile->name), name25.substr(0, 19));
    SelectProfile(u"b");
    EXPECT_EQ(NameOf(gProfileHeader.currentName), u"b");  // nothing of the long name is left
    // The name b and its NUL fill units 0 and 1. Unit 2 held a c from the long name, so a zero
    // there shows that the rest of the field was cleared too.
    EXPECT_EQ(gProfileHeader.currentName[2], 0);
}

TEST_F(ProfileStoreTest, TheCutNeverSplitsASurrogatePair) {
    LoadProfiles(mPath);
    // 18 letters, then a character outside the basic plane (two units): the pair would be
    // units 19 and 20, so the cut keeps only the 18 letters.
    const std::u16string letters = u"abcdefghijklmnopqr";
    const std::u16string name = letters + u"\U0001F600" + u"x";
    ASSERT_TRUE(CreateProfile(name));
    EXPECT_EQ(NameOf(gCurrentProfile->name), letters);
    EXPECT_EQ(NameOf(gProfileHeader.currentName), letters);
    // A pair that fits whole is kept.
    const std::u16string fits = u"abcdefghijklmnopq" + std::u16string(u"\U0001F600");
    // Seventeen letters and the two units of the pair make exactly 19, so only the zz is cut.
    ASSERT_TRUE(CreateProfile(fits + u"zz"));
    EXPECT_EQ(NameOf(gCurrentProfile->name), fits);
    EXPECT_EQ(CutName(u"ab", 5), u"ab");
    // A negative limit gives an empty name; converted to an unsigned size it would have kept
    // everything.
    EXPECT_EQ(CutName(u"ab", -1), u"");
}

TEST_F(ProfileStoreTest, DeletionOrder) {
    LoadProfiles(mPath);
    // The profile created last is current, so c is current when the deletions start. Deleting a
    // still moves the choice to b, although a was not the current one.
    for (const char16_t* name : {u"a", u"b", u"c"}) ASSERT_TRUE(CreateProfile(name));
    DeleteProfile(u"a");  // first of three: the second becomes current
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"b");
    EXPECT_EQ(NameOf(gProfileHeader.currentName), u"b");
    DeleteProfile(u"c");  // last: the one before it
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"b");
    EXPECT_EQ(gProfileHeader.count, 1u);
    // An unknown name changes nothing.
    DeleteProfile(u"zz");
    EXPECT_EQ(gProfiles.size(), 1u);
    DeleteProfile(u"b");  // the only one: none current, the header name stays
    EXPECT_EQ(gCurrentProfile, nullptr);
    EXPECT_TRUE(gProfiles.empty());
    EXPECT_EQ(NameOf(gProfileHeader.currentName), u"b");
    // An empty store is still saved, as a bare header with count 0 and the record size filled in.
    ASSERT_TRUE(SaveProfiles());
    const std::vector<uint8_t> bytes = ReadBytes(mPath);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[44], 652 & 0xff);
}

TEST_F(ProfileStoreTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    LoadProfiles(mPath);
    ASSERT_TRUE(CreateProfile(u"kept"));
    ASSERT_TRUE(SaveProfiles());
    const std::vector<uint8_t> old = ReadBytes(mPath);
    ASSERT_TRUE(CreateProfile(u"lost"));
    // The folder cannot take the temporary file.
    std::filesystem::permissions(mDir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool saved = SaveProfiles();
    // Restored before anything is checked, so that the later steps and the removal of the folder
    // can work.
    std::filesystem::permissions(mDir.Path(), std::filesystem::perms::owner_all);
    if (::getuid() != 0) {  // root writes anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(mPath), old);
    }
    // A path whose folder is a file cannot be written by anyone, root included.
    const std::vector<uint8_t> before = ReadBytes(mPath);
    // The load finds nothing but sets the path that the save then fails on.
    LoadProfiles(mPath + "/inside");
    EXPECT_FALSE(SaveProfiles());
    EXPECT_EQ(ReadBytes(mPath), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mDir.Path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"profile.dat"});  // no temporary left behind
}

TEST_F(ProfileStoreTest, FurthestLevelOnlyRises) {
    struct Case {
        int episode, level;
        uint32_t furthestEpisode, furthestLevel;
    };
    // The episode is compared first and the level only within the same episode. From 2,3 the
    // position 1,7 changes nothing despite its higher level, while 3,0 counts as further despite
    // its lower one.
    const Case cases[] = {{1, 7, 2, 3}, {2, 5, 2, 5}, {3, 0, 3, 0}, {2, 3, 2, 3}};
    for (const Case& c : cases) {
        sProfile p;
        p.furthestEpisode = 2;
        p.furthestLevel = 3;
        p.currentEpisode = c.episode;
        p.currentLevel = c.level;
        p.UpdateFurthestLevel();
        EXPECT_EQ(p.furthestEpisode, c.furthestEpisode) << c.episode << "," << c.level;
        EXPECT_EQ(p.furthestLevel, c.furthestLevel) << c.episode << "," << c.level;
    }
}

TEST_F(ProfileStoreTest, AccessorsIgnoreIndexesOutsideTheirRanges) {
    sProfile p;
    // Each index is one step outside its range: four rows of 64 upgrades, four episodes of ten
    // levels, twelve flags. Without a check, item 64 of row 0 would land on item 0 of row 1.
    // Comparing whole arrays with those of a fresh profile catches such a stray write wherever it
    // falls.
    p.SetUpgradeLevel(4, 0, 5);
    p.SetUpgradeLevel(0, 64, 5);
    p.SetUpgradeLevel(-1, 0, 5);
    p.SetLevelRating(0, 10, 5);
    p.SetLevelScore(4, 0, 5);
    p.SetFlag(12, 5);
    p.SetFlag(-1, 5);
    EXPECT_EQ(p.upgradeLevels, sProfile().upgradeLevels);
    EXPECT_EQ(p.levelRatings, sProfile().levelRatings);
    EXPECT_EQ(p.levelScores, sProfile().levelScores);
    EXPECT_EQ(p.trophies, sProfile().trophies);
    // Reads outside the ranges give 0.
    EXPECT_EQ(p.GetUpgradeLevel(0, 64), 0);
    EXPECT_EQ(p.GetLevelScore(-1, 0), 0);
    EXPECT_EQ(p.GetFlag(12), 0);
    p.SetUpgradeLevel(2, 0, 7);
    EXPECT_EQ(p.GetFirstUpgradeLevel(2), 7);
    EXPECT_EQ(p.GetFirstUpgradeLevel(4), 0);
}

}  // namespace
