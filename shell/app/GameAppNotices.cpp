// Notices to the player: queued from anywhere on the main thread, shown one at a time in the
// game's notice dialog when nothing else is moving on screen.
#include "game/GameIds.h"
#include "shell/app/CFade.h"
#include "shell/app/GameApp.h"
#include "shell/dialogs/CDialogNotice.h"
#include "shell/dialogs/PlayerNotices.h"

void GameApp::QueueNotice(const std::u16string& title, const std::u16string& message) {
    const QueuedNotice notice{title, message};
    if (GetDialog(DialogId::kNotice) != nullptr && mShownNotice == notice) return;
    for (const QueuedNotice& queued : mNotices)
        if (queued == notice) return;
    mNotices.push_back(notice);
}

bool GameApp::HasNotice() {
    return mPlayerFolderToTell || !mNotices.empty() || GetDialog(DialogId::kNotice) != nullptr;
}

void GameApp::UpdateFrame() {
    VornAppBase::UpdateFrame();
    ShowNextNotice();
}

void GameApp::ShowNextNotice() {
    if (!HasNotice() || mShutdown || mShutdownRequested || GetDialog(DialogId::kNotice) != nullptr) return;
    // A notice asked for as a screen is left waits for the next one; the start-up screens come
    // before the dialogs' pictures and fonts are loaded.
    if (!IsScreenFadeFinished() || mLevelLoadingDialog != nullptr || mFade == nullptr) return;
    const int32_t shown = mFade->targetScreen;
    if (shown == SCREEN_SPLASH || shown == SCREEN_LOADING || GetScreen(shown) == nullptr) return;
    if (mPlayerFolderToTell) {
        // The damaged files go aside as the player is told where.
        KeepDamagedPlayerFilesAside(mPlayerFolderCheck);
        const std::vector<sNotice> start = StartNotices(mPlayerFolderCheck);
        for (auto it = start.rbegin(); it != start.rend(); ++it) mNotices.push_front({it->title, it->message});
        mPlayerFolderToTell = false;
        if (mNotices.empty()) return;
    }
    mShownNotice = mNotices.front();
    mNotices.pop_front();
    (new CDialogNotice(mShownNotice.title, mShownNotice.message))->ShowModal(nullptr);
}
