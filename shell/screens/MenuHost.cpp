/*
 * Serves menu requests from the running application, gGameApp, unless another host has been set.
 * With no application the forwarded commands do nothing and the queries answer false or null,
 * except the fade query, which answers true. The story slide, the pause mark and the tutorial are
 * reached directly, without going through gGameApp.
 */
#include "shell/screens/MenuHost.h"
#include "game/tutorial/cTutorial.h"

#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"
#include "shell/app/ShellFactories.h"
#include "shell/screens/CMainMenu.h"

namespace {

// The fallback instance exists beside the pointer, so Host() can return a reference even when no
// host was set.
MenuHost gApplicationHost;
MenuHost* gHost = nullptr;

}  // namespace

MenuHost::~MenuHost() = default;

void MenuHost::RequestScreen(int32_t targetScreen, int32_t removeSlot) {
    if (gGameApp != nullptr) gGameApp->RequestScreen(targetScreen, removeSlot);
}

// Without an application no fade can be running, so the answer is true and a caller waiting for
// the fade is not held up.
bool MenuHost::IsScreenFadeFinished() { return gGameApp == nullptr || gGameApp->IsScreenFadeFinished(); }

bool MenuHost::CheckStorySlide(int32_t removeSlot) {
    return gGameApp != nullptr && gGameApp->CheckStorySlide(removeSlot);
}

int32_t MenuHost::GetStorySlide() { return gStorySlide; }

void MenuHost::OpenLoadingLevelDialog(int32_t targetScreen, int32_t removeSlot) {
    if (gGameApp != nullptr) gGameApp->OpenLoadingDialog(targetScreen, removeSlot);
}

CMainMenu* MenuHost::GetMainMenu() {
    // The cast gives null for an empty slot and also for a screen of another type in it.
    return gGameApp != nullptr ? dynamic_cast<CMainMenu*>(gGameApp->GetScreen(SCREEN_MAIN_MENU)) : nullptr;
}

void MenuHost::PlayMenuMusic() {
    if (gGameApp != nullptr) gGameApp->PlayMenuMusic();
}

void MenuHost::ChangeScreenMode(bool windowed, bool use3D, bool force) {
    if (gGameApp != nullptr) gGameApp->ChangeScreenMode(windowed, use3D, force);
}

void MenuHost::EnableCustomCursors(bool enable) {
    if (gGameApp != nullptr) gGameApp->EnableCustomCursors(enable);
}

void MenuHost::SetSfxVolume(float volume) {
    if (gGameApp != nullptr) gGameApp->SetSfxVolume(volume);
}

void MenuHost::SetMusicVolume(float volume) {
    if (gGameApp != nullptr) gGameApp->SetMusicVolume(volume);
}

void MenuHost::ShowNotice(const std::u16string& title, const std::u16string& message) {
    if (gGameApp != nullptr) gGameApp->QueueNotice(title, message);
}

bool MenuHost::HasNotice() { return gGameApp != nullptr && gGameApp->HasNotice(); }

bool MenuHost::HasLevelScreen() { return gGameApp != nullptr && gGameApp->GetRunningLevel() != nullptr; }

void MenuHost::ResumeLevel(bool) {
    // The level's own pause and stopped-sounds marks belong to the level screen; what the
    // shell can do is let its world sounds play again.
    SetLevelObjectSoundsActive(true);
}

void MenuHost::UnpauseLevel() {}

void MenuHost::SetLevelObjectSoundsActive(bool active) {
    if (gGameApp == nullptr) return;
    // The leading :: selects the free function. Without it the lookup would stop at this class's
    // one-argument member, and the call would not compile.
    if (CBaseMenu* level = gGameApp->GetRunningLevel()) ::SetLevelObjectSoundsActive(level, active);
}

void MenuHost::SetPauseDialogShown(bool shown) { gPauseDialogShown = shown ? 1 : 0; }

void MenuHost::ResetTutorial() { Tutorial().Reset(); }
void MenuHost::CloseTutorial() { Tutorial().Close(); }

MenuHost& Host() { return gHost != nullptr ? *gHost : gApplicationHost; }

// Keeps the bare pointer without taking ownership, so the host must outlive its use here. Passing
// null brings the defaults back.
void SetMenuHost(MenuHost* host) { gHost = host; }
