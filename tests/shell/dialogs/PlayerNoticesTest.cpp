// What the player is told about the player folder at start and about a failed save: which
// notices, in which order, and what each says was read, lost and kept where.
#include "shell/dialogs/PlayerNotices.h"

#include <gtest/gtest.h>

#include "gui/tables/TextTable.h"
#include "tests/shell/dialogs/MenuFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Each text is its key in brackets with the marks it carries, so that a notice reads as the
// keys it was made of.
struct KeyTexts {
    testing_support::TempDir dir;
    KeyTexts() {
        std::u16string table;
        // The rows for these keys have no marks and read as the key itself: txtRestLost gives
        // "[txtRestLost]".
        for (const char* key : {"txtDamagedTitle", "txtDamagedPlayers", "txtDamagedScores", "txtDamagedRecords",
                                "txtLastPlayerCut", "txtLastScoreCut", "txtLastRecordCut", "txtRestLost",
                                "txtNothingRead", "txtNotSavedTitle", "txtNoFolderTitle", "txtNoFolderAtAll"}) {
            const std::string k = key;
            // Widens the key one character at a time, which is correct only because the keys are
            // plain ASCII.
            table += std::u16string(k.begin(), k.end()) + u"\t[" + std::u16string(k.begin(), k.end()) + u"]\n";
        }
        table += u"txtPlayersRead\t[players {count}]\ntxtScoresRead\t[scores {count}]\ntxtRecordsRead\t[records {count}]\n";
        table += u"txtDamagedKept\t[kept {folder} {file}]\ntxtDamagedNotKept\t[not kept {file}]\n";
        table += u"txtNotSaved\t[not saved {folder}]\ntxtNoFolder\t[no folder {folder}]\n";
        LoadTextTable(dir.WriteFile("data.txt", menu_test::Utf16Le(table)));
    }
    ~KeyTexts() { ClearTextTable(); }
};

// Builds the check result for one damaged file. An empty keptAs means the file could not be set
// aside. It counts as rewritten only if something was read and the damaged file was kept: 3 read
// and kept gives true, 0 read or no kept name gives false. A test that wants a failed rewrite
// changes the field afterwards.
sPlayerFileCheck Damaged(const std::string& path, size_t read, size_t lost, const std::string& keptAs) {
    sPlayerFileCheck check;
    check.outcome = sPlayerFileCheck::Outcome::Damaged;
    check.path = path;
    check.recordsRead = read;
    check.recordsLost = lost;
    check.keptAs = keptAs;
    check.rewritten = read > 0 && !keptAs.empty();
    return check;
}

// Joins title and message, so that one comparison covers the texts and the order of the notices.
std::vector<std::u16string> Messages(const std::vector<sNotice>& notices) {
    std::vector<std::u16string> messages;
    for (const sNotice& notice : notices) messages.push_back(notice.title + u": " + notice.message);
    return messages;
}

}  // namespace

TEST(PlayerNotices, MarksAreFilledEverywhereAndOnlyOnce) {
    // The text put in for {a} contains {a} itself and is not searched again; otherwise the
    // replacement would never end.
    EXPECT_EQ(FillMarks(u"{a} and {a}, {b}", {{u"{a}", u"x{a}"}, {u"{b}", u"y"}}), u"x{a} and x{a}, y");
    // An empty mark is skipped, since it would match at every position.
    EXPECT_EQ(FillMarks(u"none", {{u"", u"z"}}), u"none");
}

TEST(PlayerNotices, EachDamagedFileIsSaidWithWhatWasReadLostAndKept) {
    KeyTexts texts;
    sPlayerFolderCheck whole;
    whole.folder = "/home/ann/.local/share/Vorn";
    whole.folderUsable = true;
    // A usable folder with no damaged file gives no notice at all.
    EXPECT_TRUE(StartNotices(whole).empty());

    sPlayerFolderCheck check = whole;
    // The notices come in this order: records, players, scores. One lost record is named as the
    // last one. With nothing read and nothing lost the scores have a single sentence, and although
    // they are not rewritten no failed save is reported, as there was nothing to save.
    check.records = Damaged("/p/data.dat", 3, 1, "/p/data.dat.damaged-5");
    check.profiles = Damaged("/p/profile.dat", 2, 1, "/p/profile.dat.damaged-5");
    check.scores = Damaged("/p/highscore.dat", 0, 0, "/p/highscore.dat.damaged-5");
    EXPECT_EQ(Messages(StartNotices(check)),
              (std::vector<std::u16string>{
                  u"[txtDamagedTitle]: [txtDamagedRecords]\n[records 3] [txtLastRecordCut]\n\n[kept /p data.dat.damaged-5]",
                  u"[txtDamagedTitle]: [txtDamagedPlayers]\n[players 2] [txtLastPlayerCut]\n\n[kept /p profile.dat.damaged-5]",
                  u"[txtDamagedTitle]: [txtDamagedScores]\n[txtNothingRead]\n\n[kept /p highscore.dat.damaged-5]"}));

    // More than one record lost; a file that could not be moved; what was read not saved again.
    sPlayerFolderCheck other = whole;
    // Four lost records are summed up as the rest. The file was not moved, so the text gives its
    // full path instead of a folder and a new name.
    other.profiles = Damaged("/p/profile.dat", 1, 4, "");
    other.scores = Damaged("/p/highscore.dat", 2, 0, "/p/highscore.dat.damaged-6");
    // Two scores were read and the old file was set aside, but the new one was not written, so a
    // notice about the failed save ends the list.
    other.scores.rewritten = false;
    EXPECT_EQ(Messages(StartNotices(other)),
              (std::vector<std::u16string>{
                  u"[txtDamagedTitle]: [txtDamagedPlayers]\n[players 1] [txtRestLost]\n\n[not kept /p/profile.dat]",
                  u"[txtDamagedTitle]: [txtDamagedScores]\n[scores 2]\n\n[kept /p highscore.dat.damaged-6]",
                  u"[txtNotSavedTitle]: [not saved /p]"}));
}

TEST(PlayerNotices, AFolderThatCannotTakeSavesComesFirstAndAFailedSaveNamesItsFolder) {
    KeyTexts texts;
    // With no folder name at all, the text without a folder mark is chosen.
    sPlayerFolderCheck none;
    EXPECT_EQ(Messages(StartNotices(none)), std::vector<std::u16string>{u"[txtNoFolderTitle]: [txtNoFolderAtAll]"});
    sPlayerFolderCheck readOnly;
    // The two escaped bytes are the UTF-8 form of U+00FC, so the notice has to convert the path
    // and not widen it byte by byte. The folder has a name but is not marked usable.
    readOnly.folder = "/srv/J\xC3\xBCrgen";
    readOnly.profiles = Damaged("/srv/J\xC3\xBCrgen/profile.dat", 2, 0, "");
    const std::vector<std::u16string> messages = Messages(StartNotices(readOnly));
    // The folder notice comes first and the damaged file second. No third notice about a failed
    // save follows.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], u"[txtNoFolderTitle]: [no folder /srv/J\u00FCrgen]");
    // The folder is the path up to its last slash. An empty path has none and gets the same text
    // as a missing folder.
    EXPECT_EQ(SaveFailedNotice("/a/b/profile.dat").message, u"[not saved /a/b]");
    EXPECT_EQ(SaveFailedNotice("").message, u"[txtNoFolderAtAll]");
}
