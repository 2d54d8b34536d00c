/*
 * Tests the high score table in memory against its file on disk, and the writing of integers with
 * thousands commas. The table, the profile list and the current profile are globals, so the
 * fixture resets them around each test and works in a temporary folder. The table tests build a
 * file byte by byte, load it, set the current profile's total and insert it, then compare the
 * table and the bytes on disk.
 */
#include "gui/data/HighScores.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gui/data/FormatThousands.h"
#include "gui/data/ProfileStore.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHighScores();
        ResetProfileStore();
        mPath = mDir.Str() + "/highscore.dat";
        // No profile.dat exists yet. The current profile made on the next line is the one whose
        // total InsertScore enters.
        LoadProfiles(mDir.Str() + "/profile.dat");
        CreateProfile(u"player");
    }
    void TearDown() override {
        ResetHighScores();
        ResetProfileStore();
    }

    // A table of used entries with the given scores, written to the file and loaded.
    void LoadTable(const std::vector<uint32_t>& scores) {
        // Ten entries of 44 bytes: the name starts at offset 0 and the score is a little-endian
        // 32-bit number at offset 40. Entry 1 with score 800 (0x320) puts 'b' at byte 44, 0x20 at
        // 84 and 0x03 at 85.
        std::vector<uint8_t> bytes(440, 0);
        for (size_t i = 0; i < scores.size(); ++i) {
            bytes[i * 44] = uint8_t('a' + i);
            for (int k = 0; k < 4; ++k) bytes[i * 44 + 40 + size_t(k)] = uint8_t(scores[i] >> (8 * k));
        }
        mDir.WriteFile("highscore.dat", std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(LoadScores(mPath));
    }

    std::vector<uint32_t> Scores() const {
        std::vector<uint32_t> scores;
        for (const sScoreEntry& entry : gScoreTable) scores.push_back(entry.score);
        return scores;
    }

    testing_support::TempDir mDir;
    std::string mPath;
};

TEST_F(HighScoresTest, EqualScoreGoesBelowAndTheRestMoveDown) {
    LoadTable({900, 800, 700, 600, 500, 400, 300});
    gCurrentProfile->totalScore = 500;
    bool saved = false;
    // The result is a place counted from 1: 500 ties with the fifth entry, goes below it at index
    // 5, and is sixth.
    EXPECT_EQ(InsertScore(&saved), 6);
    EXPECT_TRUE(saved);
    EXPECT_EQ(Scores(), (std::vector<uint32_t>{900, 800, 700, 600, 500, 500, 400, 300, 0, 0}));
    EXPECT_EQ(NameOf(gScoreTable[5].name), u"player");
    EXPECT_EQ(NameOf(gScoreTable[6].name), u"f");  // the old sixth is seventh

    const std::vector<uint8_t> file = ReadBytes(mPath);
    ASSERT_EQ(file.size(), 440u);
    EXPECT_EQ(file[5 * 44], 'p');
    EXPECT_EQ(file[5 * 44 + 40], 500 & 0xff);
    EXPECT_EQ(file[5 * 44 + 41], 500 >> 8);
}

TEST_F(HighScoresTest, FullTableDropsTheTenthOrRefusesALowTotal) {
    LoadTable({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    const std::vector<uint8_t> before = ReadBytes(mPath);
    gCurrentProfile->totalScore = 5;
    // Zero means not entered: 5 is below the tenth score, 10.
    EXPECT_EQ(InsertScore(), 0);
    EXPECT_EQ(ReadBytes(mPath), before);  // not written

    gCurrentProfile->totalScore = 1000;
    EXPECT_EQ(InsertScore(), 1);
    EXPECT_EQ(Scores(), (std::vector<uint32_t>{1000, 100, 90, 80, 70, 60, 50, 40, 30, 20}));
}

TEST_F(HighScoresTest, NothingToEnter) {
    LoadTable({});
    // A total of zero gets no place even though all ten are free, and neither does a missing
    // profile.
    gCurrentProfile->totalScore = 0;
    EXPECT_EQ(InsertScore(), 0);
    gCurrentProfile = nullptr;
    EXPECT_EQ(InsertScore(), 0);
}

TEST_F(HighScoresTest, ShortOrMissingFilesAndClearing) {
    std::string bytes(44 * 2 + 30, '\0');
    bytes[40] = 7;
    bytes[44 + 40] = 6;
    bytes[88] = 'z';  // an incomplete third entry
    mDir.WriteFile("highscore.dat", bytes);
    ASSERT_TRUE(LoadScores(mPath));
    EXPECT_EQ(Scores(), (std::vector<uint32_t>{7, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gScoreTable[2].name[0], 0);

    // A failed load also empties the table, so the 7 and 6 are gone.
    EXPECT_FALSE(LoadScores(mDir.Str() + "/none.dat"));
    EXPECT_EQ(Scores(), std::vector<uint32_t>(10, 0));

    LoadTable({3});
    ClearScores();
    EXPECT_EQ(Scores(), std::vector<uint32_t>(10, 0));
    EXPECT_EQ(ReadBytes(mPath)[40], 3);  // only memory is cleared
}

TEST_F(HighScoresTest, DataRecordsAreWholeRecordsOnly) {
    const std::string path = mDir.WriteFile("data.dat", std::string(30, 'x'));
    ASSERT_TRUE(LoadDataRecords(path));
    // Thirty bytes give one record; what is left over is too short for a second.
    EXPECT_EQ(gDataRecords.size(), 1u);
    EXPECT_EQ(gDataRecords[0].bytes[27], 'x');
    ClearDataRecords();
    EXPECT_TRUE(gDataRecords.empty());
    EXPECT_FALSE(LoadDataRecords(mDir.Str() + "/missing.dat"));
}

TEST(FormatThousandsTest, Table) {
    struct Case {
        int32_t value;
        const char16_t* text;
    };
    // The sign takes no part in the grouping, so -123456 has no comma after the minus. The lowest
    // int32 has no positive counterpart, so plain negation would overflow on it.
    const Case cases[] = {
        {0, u"0"},          {999, u"999"},         {1000, u"1,000"},
        {1234567, u"1,234,567"}, {-5, u"-5"},         {-1000, u"-1,000"},
        {-123456, u"-123,456"}, {2147483647, u"2,147,483,647"}, {-2147483647 - 1, u"-2,147,483,648"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

}  // namespace
