/*
 * Turns the results of reading and saving the player files into titles and messages, without
 * showing anything itself. StartNotices walks the files and calls DamagedFileNotice for the
 * damaged ones; wording comes from the text table by key, and FillMarks puts in paths and counts.
 */
#include "shell/dialogs/PlayerNotices.h"

#include "base/StringConvert.h"
#include "gui/tables/TextTable.h"

namespace {

// The wording for one kind of player file.
struct FileWords {
    const char* damaged;
    const char* read;
    // Used when exactly one record was lost; for more, the shared text txtRestLost takes its
    // place.
    const char* lastCut;
};

constexpr FileWords kRecordWords{"txtDamagedRecords", "txtRecordsRead", "txtLastRecordCut"};
constexpr FileWords kProfileWords{"txtDamagedPlayers", "txtPlayersRead", "txtLastPlayerCut"};
constexpr FileWords kScoreWords{"txtDamagedScores", "txtScoresRead", "txtLastScoreCut"};

std::u16string Text(const char* key) { return GetTextByKey(key); }

std::u16string Wide(const std::string& path) { return Utf8ToWString(path); }

// Gives "a" for "a/b", "/" for "/b" and "." for a bare "b", so the message can always name a
// folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

sNotice DamagedFileNotice(const sPlayerFileCheck& file, const FileWords& words) {
    std::u16string message = Text(words.damaged) + u"\n";
    // With 3 records read and 1 lost, the message gives the count 3 and adds the lastCut text.
    // With 0 read and 2 lost it still gives the count, 0, followed by txtRestLost.
    if (file.recordsRead == 0 && file.recordsLost == 0) {
        message += Text("txtNothingRead");
    } else {
        message += FillMarks(Text(words.read), {{u"{count}", Wide(std::to_string(file.recordsRead))}});
        if (file.recordsLost == 1) message += u" " + Text(words.lastCut);
        if (file.recordsLost > 1) message += u" " + Text("txtRestLost");
    }
    message += u"\n\n";
    // An empty keptAs means no copy of the damaged file was kept, so the message names the file's
    // own path instead.
    if (!file.keptAs.empty()) {
        message += FillMarks(Text("txtDamagedKept"),
                             {{u"{folder}", Wide(FolderOf(file.keptAs))}, {u"{file}", Wide(FileNameOf(file.keptAs))}});
    } else {
        message += FillMarks(Text("txtDamagedNotKept"), {{u"{file}", Wide(file.path)}});
    }
    return {Text("txtDamagedTitle"), message};
}

}  // namespace

std::u16string FillMarks(std::u16string text,
                         std::initializer_list<std::pair<std::u16string_view, std::u16string>> marks) {
    for (const auto& [mark, value] : marks) {
        // An empty mark is found at every position, so the loop below might never end.
        if (mark.empty()) continue;
        // The search goes on behind the inserted value, so a value that contains its own mark is
        // not expanded again.
        for (size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

std::vector<sNotice> StartNotices(const sPlayerFolderCheck& check) {
    std::vector<sNotice> notices;
    if (check.folder.empty()) {
        notices.push_back({Text("txtNoFolderTitle"), Text("txtNoFolderAtAll")});
    } else if (!check.folderUsable) {
        notices.push_back({Text("txtNoFolderTitle"), FillMarks(Text("txtNoFolder"), {{u"{folder}", Wide(check.folder)}})});
    }
    // The order of this table is the order of the notices.
    const std::pair<const sPlayerFileCheck*, const FileWords*> files[] = {
        {&check.records, &kRecordWords}, {&check.profiles, &kProfileWords}, {&check.scores, &kScoreWords}};
    for (const auto& [file, words] : files) {
        if (!file->IsDamaged()) continue;
        notices.push_back(DamagedFileNotice(*file, *words));
        // What was read could not be written back whole: said as a failed save, unless the
        // folder notice has said it already.
        if (check.folderUsable && !file->keptAs.empty() && file->recordsRead > 0 && !file->rewritten)
            notices.push_back(SaveFailedNotice(file->path));
    }
    return notices;
}

sNotice SaveFailedNotice(const std::string& playerFile) {
    if (playerFile.empty()) return {Text("txtNoFolderTitle"), Text("txtNoFolderAtAll")};
    return {Text("txtNotSavedTitle"), FillMarks(Text("txtNotSaved"), {{u"{folder}", Wide(FolderOf(playerFile))}})};
}
