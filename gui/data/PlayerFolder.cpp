/*
 * Loads the three player files of one folder, each through its own store, and gathers the findings
 * in one check. Moving damaged files aside is a second call on that same check, which leaves room
 * to tell the player in between.
 */
#include "gui/data/PlayerFolder.h"

#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "platform/DebugOutput.h"
#include "platform/KeptFiles.h"
#include "platform/ReplaceFile.h"

sPlayerFolderCheck LoadPlayerFolder(const std::string& folder) {
    sPlayerFolderCheck check;
    check.folder = folder;
    if (folder.empty()) {
        check.folderProblem = "there is no per-user data folder";
    } else {
        check.folderUsable = platform::CanMakeFilesIn(folder, &check.folderProblem);
        // What saves killed in an earlier run left behind.
        platform::RemoveStaleTemporaries(folder);
    }
    // The reads below still run, so progress that can be read is loaded even when it cannot be
    // saved.
    if (!check.folderUsable) platform::DebugOutput("Players' progress cannot be saved: " + check.folderProblem + "\n");
    const std::string prefix = folder.empty() ? "" : folder + "/";
    // Without a folder each loader gets an empty path, not a name at the root such as "/data.dat".
    auto path = [&prefix](const char* name) { return prefix.empty() ? std::string() : prefix + name; };
    LoadDataRecords(path(kDataRecordFileName), &check.records);
    LoadProfiles(path(kProfileFileName), &check.profiles);
    LoadScores(path(kScoreFileName), &check.scores);
    return check;
}

void KeepDamagedPlayerFilesAside(sPlayerFolderCheck& check) {
    KeepUnreadDataRecordsAside(&check.records);
    KeepUnreadProfilesAside(&check.profiles);
    KeepUnreadScoresAside(&check.scores);
}

bool AnyDamaged(const sPlayerFolderCheck& check) {
    return check.records.IsDamaged() || check.profiles.IsDamaged() || check.scores.IsDamaged();
}
