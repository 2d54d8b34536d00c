// Player files that cannot be read whole: the complete records are taken, the original is left
// as it is until it is kept aside (when the player is told, or before a save would replace
// it), what was taken is then whole on disk again, and the next read finds nothing wrong. A
// damaged file that cannot be kept aside is never written over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "gui/data/HighScores.h"
#include "gui/data/PlayerFolder.h"
#include "gui/data/ProfileStore.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, just like a file without bytes. Where that
// difference matters, the tests check for existence or for a kept name as well.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes the value with its lowest byte first, so 9 becomes the bytes 9, 0, 0, 0. The buffer must
// already reach at least four bytes past the offset.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A profile file of the named players (header naming the last), records of recordSize bytes.
Bytes ProfileFile(const std::vector<std::u16string>& names, uint32_t recordSize = kProfileRecordSize) {
    Bytes bytes(kProfileHeaderSize + names.size() * recordSize, 0);
    sProfileFileHeader header;
    header.count = uint32_t(names.size());
    header.recordSize = recordSize;
    if (!names.empty()) SetName(header.currentName, names.back(), kMaxNameLength);
    EncodeProfileHeader(header, bytes.data());
    for (size_t i = 0; i < names.size(); ++i) {
        sProfile profile;
        SetName(profile.name, names[i], kMaxNameLength);
        // Amounts of 100, 200 and 300 make the records differ in more than their names.
        profile.money = int32_t(100 * (i + 1));
        Bytes record(kProfileRecordSize);
        EncodeProfile(profile, record.data());
        // The profile is encoded at full size first and then copied as far as both sizes allow. A
        // smaller record size cuts the record short, a larger one leaves zeros behind it, and
        // neither writes past its slot.
        std::copy_n(record.begin(), std::min<size_t>(recordSize, kProfileRecordSize),
                    bytes.begin() + std::ptrdiff_t(kProfileHeaderSize + i * recordSize));
    }
    return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes RandomBytes(size_t size, uint32_t seed) {
    // The standard fixes the output of this generator for a given seed, so the "random" files are
    // the same on every run.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

// The entries of the folder other than the named file.
std::vector<std::string> KeptCopies(const std::string& folder, const std::string& name) {
    // Every other entry counts, whatever its name, so a temporary file left behind also fails the
    // tests that compare this list. The order of a directory listing is not specified; a caller
    // expecting several entries has to sort them.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename();
        if (file != name) kept.push_back(entry.path().string());
    }
    return kept;
}

// Reads the global store and not the file, so it shows what the latest load or create left in
// memory.
std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (const sProfile& profile : gProfiles) names.push_back(NameOf(profile.name));
    return names;
}

class DamagedPlayerFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Profiles and scores are global, so they are reset before and after each test; otherwise
        // the players of one test would show up in the next.
        ResetProfileStore();
        ResetHighScores();
        mPath = mDir.Str() + "/profile.dat";
    }
    void TearDown() override {
        ResetProfileStore();
        ResetHighScores();
    }

    testing_support::TempDir mDir;
    std::string mPath;
};

TEST_F(DamagedPlayerFilesTest, AProfileFileThatCannotBeReadWholeIsKeptAndWhatCanBeReadIsOffered) {
    const Bytes three = ProfileFile({u"Ann", u"Bob", u"Cy"});
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::u16string> players;  // what is offered
        size_t lost;
        std::u16string current;
    };
    // The header of the three-player file names Cy as current. When the cut loses his record the
    // first player read, Ann, becomes current, while the file with one byte too many keeps Cy.
    // Lost records are the header's count less those read, 3 - 2 = 1. Where no record can be
    // trusted the count stays 0. Surplus bytes are damage too, even though every player was read.
    const Case cases[] = {
        {"records of another version", ProfileFile({u"Ann", u"Bob"}, 700), {}, 0, u""},
        {"cut in the header", Cut(three, 20), {}, 0, u""},
        {"no bytes at all", {}, {}, 0, u""},
        {"cut in the last record", Cut(three, three.size() - 100), {u"Ann", u"Bob"}, 1, u"Ann"},
        {"cut after a record", Cut(three, three.size() - kProfileRecordSize), {u"Ann", u"Bob"}, 1, u"Ann"},
        {"longer than its records", [&] { Bytes b = three; b.push_back(7); return b; }(), {u"Ann", u"Bob", u"Cy"}, 0, u"Cy"},
        {"random bytes", RandomBytes(3000, 7), {}, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case because copies kept from the previous one would be
        // counted again. The store in memory is not reset, so the load itself has to remove the
        // players of the round before, including "New".
        fs::remove_all(mDir.Path());
        fs::create_directories(mDir.Path());
        WriteBytes(mPath, c.bytes);
        sPlayerFileCheck check;
        // The result says whether there are players to offer, not whether the file was whole.
        // Damage is reported separately through the check, so a load can succeed and still be
        // damaged.
        EXPECT_EQ(LoadProfiles(mPath, &check), !c.players.empty());
        EXPECT_TRUE(check.IsDamaged());
        EXPECT_EQ(Names(), c.players);
        EXPECT_EQ(check.recordsRead, c.players.size());
        EXPECT_EQ(check.recordsLost, c.lost);
        if (!c.players.empty()) {
            EXPECT_EQ(NameOf(gCurrentProfile->name), c.current);
        }
        // Untouched until it is kept aside.
        EXPECT_EQ(ReadBytes(mPath), c.bytes);
        EXPECT_TRUE(KeptCopies(mDir.Str(), "profile.dat").empty());
        KeepUnreadProfilesAside(&check);
        // The original, byte for byte, under a name of its own.
        ASSERT_FALSE(check.keptAs.empty());
        // Exactly one other entry may exist, and its full path must be the one reported to the
        // caller.
        EXPECT_EQ(KeptCopies(mDir.Str(), "profile.dat"), std::vector<std::string>{check.keptAs});
        EXPECT_EQ(ReadBytes(check.keptAs), c.bytes);
        // What was offered is whole on disk at once; with nothing offered there is no file.
        EXPECT_EQ(check.rewritten, !c.players.empty());
        EXPECT_EQ(fs::exists(mPath), !c.players.empty());
        // The next start finds nothing wrong, and the same players.
        sPlayerFileCheck again;
        // Where nothing could be offered there is no file by now. The load then returns false
        // without calling that damage, just as for a player who starts for the first time.
        EXPECT_EQ(LoadProfiles(mPath, &again), !c.players.empty());
        EXPECT_FALSE(again.IsDamaged());
        EXPECT_EQ(Names(), c.players);
        // A save now keeps the copy.
        ASSERT_TRUE(CreateProfile(u"New"));
        ASSERT_TRUE(SaveProfiles());
        EXPECT_EQ(ReadBytes(check.keptAs), c.bytes);
    }
}

TEST_F(DamagedPlayerFilesTest, WhatIsNoPlainFileIsMovedAsideAsItStands) {
    // A folder with something in it.
    fs::create_directories(mPath + "/inside");
    // The file inside shows later that the folder was moved with its contents and not replaced by
    // an empty one.
    WriteBytes(mPath + "/inside/note", {1, 2, 3});
    sPlayerFileCheck folder;
    EXPECT_FALSE(LoadProfiles(mPath, &folder));
    KeepUnreadProfilesAside(&folder);
    ASSERT_TRUE(folder.IsDamaged());
    ASSERT_FALSE(folder.keptAs.empty());
    EXPECT_EQ(ReadBytes(folder.keptAs + "/inside/note"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(mPath));
    ASSERT_TRUE(CreateProfile(u"Ann"));
    // Moving the folder away has freed the path, so an ordinary save can now create the file
    // there.
    EXPECT_TRUE(SaveProfiles());

    // A link, never followed: what it points at is neither read nor written.
    fs::remove(mPath);
    const std::string elsewhere = mDir.Str() + "/elsewhere.dat";
    // The target is a complete profile file on purpose. If the link were followed the load would
    // succeed, so the false below shows that it was not.
    const Bytes theirs = ProfileFile({u"Theirs"});
    WriteBytes(elsewhere, theirs);
    fs::create_symlink(elsewhere, mPath);
    sPlayerFileCheck link;
    EXPECT_FALSE(LoadProfiles(mPath, &link));
    KeepUnreadProfilesAside(&link);
    ASSERT_TRUE(link.IsDamaged());
    EXPECT_TRUE(fs::is_symlink(link.keptAs));
    // The link itself has been moved and still holds the same target path; what was kept is not a
    // copy of the target's contents.
    EXPECT_EQ(fs::read_symlink(link.keptAs), elsewhere);
    ASSERT_TRUE(CreateProfile(u"Ann"));
    ASSERT_TRUE(SaveProfiles());
    // The save has put a file of its own at the path. Writing through the link would have replaced
    // the other file, whose bytes are compared next.
    EXPECT_FALSE(fs::is_symlink(mPath));
    EXPECT_EQ(ReadBytes(elsewhere), theirs);

    // A link to nowhere is kept too.
    fs::remove(mPath);
    // An existence test that follows links reports a link to nowhere as absent, so this case needs
    // a look at the link itself to be noticed.
    fs::create_symlink(mDir.Str() + "/nowhere", mPath);
    sPlayerFileCheck dangling;
    LoadProfiles(mPath, &dangling);
    // A save moves it aside first.
    ASSERT_TRUE(CreateProfile(u"Ann"));
    ASSERT_TRUE(SaveProfiles());
    // Here the save comes before the call that normally moves the file. The check must still end
    // up with the damage and the name the link was given.
    KeepUnreadProfilesAside(&dangling);
    ASSERT_TRUE(dangling.IsDamaged());
    EXPECT_TRUE(fs::is_symlink(dangling.keptAs));
}

TEST_F(DamagedPlayerFilesTest, AHugeFileIsReadOnlyAsFarAsTheLimitAndKept) {
    // 100 MB: two players, then nothing but zeros (a sparse file, cheap to make).
    const Bytes two = ProfileFile({u"Ann", u"Bob"});
    WriteBytes(mPath, two);
    // Growing a file this way fills the new part with zeros, so the header and both records stay
    // intact and everything after them is surplus.
    fs::resize_file(mPath, 100u << 20);
    sPlayerFileCheck check;
    EXPECT_TRUE(LoadProfiles(mPath, &check));
    KeepUnreadProfilesAside(&check);
    EXPECT_TRUE(check.IsDamaged());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    ASSERT_FALSE(check.keptAs.empty());
    // The kept file has its full size, 100 * 1024 * 1024 bytes, although the load needs no more
    // than its beginning.
    EXPECT_EQ(fs::file_size(check.keptAs), 100u << 20);
    // The rewritten file equals the original two-player file byte for byte, which includes Bob as
    // the current player in the header.
    EXPECT_EQ(ReadBytes(mPath), two);
}

TEST_F(DamagedPlayerFilesTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    // At 900 bytes Ann's record is complete and Bob's is cut, so there is both something to offer
    // and something to lose.
    const Bytes damaged = Cut(ProfileFile({u"Ann", u"Bob"}), 900);
    WriteBytes(mPath, damaged);
    sPlayerFileCheck check;
    {
        // Renaming a file needs write permission on its folder, so a read-only folder blocks both
        // the move and the rewriting. The guard lasts until the end of this block.
        testing_support::ReadOnlyFolder readOnly(mDir.Str());
        // The skip leaves the whole test, not just this block, because the steps below need the
        // damaged file still in its place.
        if (!readOnly.Active()) GTEST_SKIP() << "this system cannot make a read-only folder";
        EXPECT_TRUE(LoadProfiles(mPath, &check));
        KeepUnreadProfilesAside(&check);
        EXPECT_TRUE(check.IsDamaged());
        EXPECT_TRUE(check.keptAs.empty());
        EXPECT_FALSE(check.rewritten);
        // Players are offered even when nothing can be changed on disk; a failed move does not
        // take back what was read.
        EXPECT_EQ(Names(), std::vector<std::u16string>{u"Ann"});
    }
    // The folder takes files again, but the damaged file is still in place: a save (as the
    // program's exit does) first moves it aside, and only then writes.
    {
        // Now the folder accepts files but the damaged one cannot be moved. The save has to fail
        // as a whole, since writing anyway would destroy the only copy of the original.
        testing_support::Immutable stuck(mPath);
        if (stuck.Active()) {
            EXPECT_FALSE(SaveProfiles());
            EXPECT_EQ(ReadBytes(mPath), damaged);
        }
    }
    // With the guard gone, the same save succeeds: the earlier failure has not made the store
    // forget that the old file must be moved first.
    ASSERT_TRUE(SaveProfiles());
    const std::vector<std::string> kept = KeptCopies(mDir.Str(), "profile.dat");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), damaged);
    // The check is optional. The file now holds Ann alone, and the remains of Bob's record exist
    // only in the kept copy.
    EXPECT_TRUE(LoadProfiles(mPath));
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Ann"});
}

TEST_F(DamagedPlayerFilesTest, KeptCopiesNeverReplaceEachOther) {
    for (int i = 0; i < 3; ++i) {
        // Each round writes a different length and fill byte: 10 zeros, 11 ones, 12 twos. A copy
        // that replaced another would therefore be missed by size as well as by content.
        WriteBytes(mPath, Bytes(size_t(10 + i), uint8_t(i)));
        sPlayerFileCheck check;
        LoadProfiles(mPath, &check);
        KeepUnreadProfilesAside(&check);
        ASSERT_FALSE(check.keptAs.empty());
    }
    std::vector<Bytes> contents;
    for (const std::string& kept : KeptCopies(mDir.Str(), "profile.dat")) contents.push_back(ReadBytes(kept));
    // The directory lists the copies in no fixed order, so they are sorted by size, which differs
    // for each.
    std::sort(contents.begin(), contents.end(), [](const Bytes& a, const Bytes& b) { return a.size() < b.size(); });
    EXPECT_EQ(contents, (std::vector<Bytes>{Bytes(10, 0), Bytes(11, 1), Bytes(12, 2)}));
}

TEST_F(DamagedPlayerFilesTest, AScoreTableIsReadAsFarAsItIsWholeAndInOrder) {
    const std::string path = mDir.Str() + "/highscore.dat";
    // Builds a table of full size in which each score gets an entry with a one-letter name and the
    // score at offset 40. The other entries stay zero, and a score of zero marks an empty entry.
    auto table = [](const std::vector<uint32_t>& scores) {
        Bytes bytes(kScoreFileSize, 0);
        for (size_t i = 0; i < scores.size(); ++i) {
            bytes[i * kScoreEntrySize] = uint8_t('a' + i);
            Put32(bytes, i * kScoreEntrySize + 40, scores[i]);
        }
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<uint32_t> read;  // the table offered, best first
        size_t lost;
    };
    // The first cut falls one byte into the third score, so its low byte, 7, is still there; the
    // entry is incomplete all the same and counts as lost. A cut among empty entries loses no
    // score but is still damage. A wrong order, or a score after an empty entry, makes the whole
    // table doubtful, so not even the leading entries are taken.
    const Case cases[] = {
        {"cut inside the third entry", Cut(table({9, 8, 7}), 2 * kScoreEntrySize + 41), {9, 8}, 1},
        {"cut among the empty entries", Cut(table({9, 8}), 5 * kScoreEntrySize + 10), {9, 8}, 0},
        {"out of order", table({5, 9, 7}), {}, 0},
        {"a used entry after an empty one", table({5, 0, 7}), {}, 0},
        {"longer than the table", [&] { Bytes b = table({9}); b.resize(b.size() + 3, 1); return b; }(), {9}, 0},
        {"random bytes", RandomBytes(kScoreFileSize, 3), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(mDir.Path());
        fs::create_directories(mDir.Path());
        WriteBytes(path, c.bytes);
        sPlayerFileCheck check;
        LoadScores(path, &check);
        KeepUnreadScoresAside(&check);
        EXPECT_TRUE(check.IsDamaged());
        std::vector<uint32_t> scores;
        for (const sScoreEntry& entry : gScoreTable)
            if (entry.score != 0) scores.push_back(entry.score);
        EXPECT_EQ(scores, c.read);
        EXPECT_EQ(check.recordsRead, c.read.size());
        EXPECT_EQ(check.recordsLost, c.lost);
        ASSERT_FALSE(check.keptAs.empty());
        EXPECT_EQ(ReadBytes(check.keptAs), c.bytes);
        sPlayerFileCheck again;
        LoadScores(path, &again);
        // This holds for the cases without any usable score too: after the file has been kept
        // aside, the next load has nothing to complain about.
        EXPECT_FALSE(again.IsDamaged());
    }
}

TEST_F(DamagedPlayerFilesTest, ACutDataFileKeepsItsWholeRecords) {
    const std::string path = mDir.Str() + "/data.dat";
    Bytes bytes(2 * kDataRecordSize + 5);
    // The bytes count upwards and wrap at 256, so a record taken from the wrong offset would
    // differ when the files are compared.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    WriteBytes(path, bytes);
    sPlayerFileCheck check;
    EXPECT_TRUE(LoadDataRecords(path, &check));
    KeepUnreadDataRecordsAside(&check);
    EXPECT_TRUE(check.IsDamaged());
    EXPECT_EQ(gDataRecords.size(), 2u);
    // The five bytes after the second record count as one lost record, since they can only be the
    // start of a third.
    EXPECT_EQ(check.recordsLost, 1u);
    EXPECT_EQ(ReadBytes(check.keptAs), bytes);
    // The rewritten file is the original's first two records and nothing more, so the next load
    // ends exactly on a record boundary.
    EXPECT_EQ(ReadBytes(path), Cut(bytes, 2 * kDataRecordSize));
    sPlayerFileCheck again;
    EXPECT_TRUE(LoadDataRecords(path, &again));
    EXPECT_FALSE(again.IsDamaged());
    EXPECT_EQ(gDataRecords.size(), 2u);
}

TEST_F(DamagedPlayerFilesTest, AFolderThatTakesNoFilesIsSaidAtStart) {
    // A plain file stands where the folder should be, so no player file could be created under
    // that path.
    const std::string file = mDir.WriteFile("not-a-folder", "x");
    EXPECT_FALSE(LoadPlayerFolder(file).folderUsable);
    EXPECT_FALSE(LoadPlayerFolder("").folderUsable);
    EXPECT_TRUE(LoadPlayerFolder(mDir.Str()).folderUsable);
    {
        // The folder exists here and can be listed, so looking for it is not enough; only an
        // attempt to create something shows that it takes no files.
        testing_support::ReadOnlyFolder readOnly(mDir.Str());
        if (readOnly.Active()) {
            EXPECT_FALSE(LoadPlayerFolder(mDir.Str()).folderUsable);
        }
    }
    EXPECT_EQ(KeptCopies(mDir.Str(), "not-a-folder"), std::vector<std::string>{}) << "the probe file is gone";
}

}  // namespace
