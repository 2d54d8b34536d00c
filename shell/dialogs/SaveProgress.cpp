/*
 * Writes profiles and scores and reports failures through the host's notice. WritePlayerFiles
 * stays silent; SaveProgress and SaveScoreTable add the message.
 */
#include "shell/dialogs/SaveProgress.h"

#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "platform/KeptFiles.h"
#include "shell/dialogs/PlayerNotices.h"
#include "shell/screens/MenuHost.h"

bool WritePlayerFiles() {
    bool saved = true;
    // No file is written before the first player exists; removing the last one is saved.
    if (!gProfiles.empty() || (!ProfilePath().empty() && !platform::NameIsFree(ProfilePath())))
        saved = SaveProfiles();
    // SaveScores stands first in the expression, so a failed profile save doesn't skip it through
    // short-circuiting.
    if (ScoresNeedSaving()) saved = SaveScores() && saved;
    return saved;
}

void TellSaveFailed(const std::string& path) {
    const sNotice notice = SaveFailedNotice(path);
    Host().ShowNotice(notice.title, notice.message);
}

bool SaveProgress() {
    if (WritePlayerFiles()) return true;
    TellSaveFailed(ProfilePath());
    return false;
}

bool SaveScoreTable() {
    if (SaveScores()) return true;
    TellSaveFailed(ScorePath());
    return false;
}
