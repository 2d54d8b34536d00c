/*
 * Serves the menu screens and dialogs by passing most calls on to the application it was built
 * with; the story slide and the pause dialog flag are the shell's globals instead. Calls about the
 * level first ask the application for the running level and do nothing, or answer false, when
 * there is none. The level's own fields are touched only when that screen really is a cGame.
 */
#include "shell/app/GameMenuHost.h"

#include "game/level/cGame.h"
#include "gui/screens/CBaseMenu.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/ShellFactories.h"
#include "shell/screens/CMainMenu.h"

void GameMenuHost::RequestScreen(int32_t targetScreen, int32_t removeSlot) { mApp.RequestScreen(targetScreen, removeSlot); }
bool GameMenuHost::IsScreenFadeFinished() { return mApp.IsScreenFadeFinished(); }
bool GameMenuHost::CheckStorySlide(int32_t removeSlot) { return mApp.CheckStorySlide(removeSlot); }
int32_t GameMenuHost::GetStorySlide() { return gStorySlide; }
void GameMenuHost::OpenLoadingLevelDialog(int32_t targetScreen, int32_t removeSlot) {
    mApp.OpenLoadingDialog(targetScreen, removeSlot);
}
// The checked cast gives null when the slot holds no CMainMenu, so callers must test the result.
CMainMenu* GameMenuHost::GetMainMenu() { return dynamic_cast<CMainMenu*>(mApp.GetScreen(SCREEN_MAIN_MENU)); }
void GameMenuHost::PlayMenuMusic() { mApp.PlayMenuMusic(); }
void GameMenuHost::ChangeScreenMode(bool windowed, bool use3D, bool force) { mApp.ChangeScreenMode(windowed, use3D, force); }
void GameMenuHost::EnableCustomCursors(bool enable) { mApp.EnableCustomCursors(enable); }
void GameMenuHost::SetSfxVolume(float volume) { mApp.SetSfxVolume(volume); }
void GameMenuHost::SetMusicVolume(float volume) { mApp.SetMusicVolume(volume); }
bool GameMenuHost::HasLevelScreen() { return mApp.GetRunningLevel() != nullptr; }

// The level's own pause (set when it opens a dialog) is not the focus pause of the screen base:
// the dialogs that close over the level clear the level's flag.
void GameMenuHost::ResumeLevel(bool clearPause) {
    CBaseMenu* level = mApp.GetRunningLevel();
    if (level == nullptr) return;
    if (auto* game = dynamic_cast<cGame*>(level)) {
        // With clearPause false, levelPaused keeps its value and only the sound flag below is
        // cleared.
        if (clearPause) game->levelPaused = 0;
        game->soundsStopped = false;
    }
    ::SetLevelObjectSoundsActive(level, true);
}

void GameMenuHost::UnpauseLevel() {
    if (auto* game = dynamic_cast<cGame*>(mApp.GetRunningLevel())) game->levelPaused = 0;
}

void GameMenuHost::SetLevelObjectSoundsActive(bool active) {
    // The leading :: picks the free function; without it the lookup would stop at this
    // one-argument member and the call would not compile.
    if (CBaseMenu* level = mApp.GetRunningLevel()) ::SetLevelObjectSoundsActive(level, active);
}

void GameMenuHost::SetPauseDialogShown(bool shown) { gPauseDialogShown = shown ? 1 : 0; }

bool GameMenuHost::HasNotice() { return mApp.HasNotice(); }

void GameMenuHost::ShowNotice(const std::u16string& title, const std::u16string& message) {
    mApp.QueueNotice(title, message);
}
