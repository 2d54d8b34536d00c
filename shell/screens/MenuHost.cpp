#include "shell/screens/MenuHost.h"

namespace {

MenuHost gNullHost;
MenuHost* gHost = nullptr;

}  // namespace

MenuHost::~MenuHost() = default;

void MenuHost::RequestScreen(int32_t, int32_t) {}
bool MenuHost::IsScreenFadeFinished() { return true; }
bool MenuHost::CheckStorySlide(int32_t) { return false; }
int32_t MenuHost::GetStorySlide() { return 0; }
void MenuHost::OpenLoadingLevelDialog(int32_t, int32_t) {}
CMainMenu* MenuHost::GetMainMenu() { return nullptr; }
void MenuHost::PlayMenuMusic() {}
void MenuHost::ChangeScreenMode(bool, bool, bool) {}
void MenuHost::EnableCustomCursors(bool) {}
void MenuHost::SetSfxVolume(float) {}
void MenuHost::SetMusicVolume(float) {}
bool MenuHost::HasLevelScreen() { return false; }
void MenuHost::ResumeLevel(bool) {}
void MenuHost::UnpauseLevel() {}
void MenuHost::SetLevelObjectSoundsActive(bool) {}
void MenuHost::SetPauseDialogShown(bool) {}
void MenuHost::ResetTutorial() {}
void MenuHost::CloseTutorial() {}

MenuHost& Host() { return gHost != nullptr ? *gHost : gNullHost; }

void SetMenuHost(MenuHost* host) { gHost = host; }
