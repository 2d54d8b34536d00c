#pragma once
// The menu screens' and dialogs' host over the game application: screen changes, music, the
// screen mode, cursors and volumes, and the level's pause and sounds. Thread rule: main
// thread only.
#include "shell/screens/MenuHost.h"

class GameApp;

class GameMenuHost : public MenuHost {
public:
    explicit GameMenuHost(GameApp& app) : mApp(app) {}

    void RequestScreen(int32_t targetScreen, int32_t removeSlot) override;
    bool IsScreenFadeFinished() override;
    bool CheckStorySlide(int32_t removeSlot) override;
    int32_t GetStorySlide() override;
    void OpenLoadingLevelDialog(int32_t targetScreen, int32_t removeSlot) override;
    CMainMenu* GetMainMenu() override;
    void PlayMenuMusic() override;
    void ChangeScreenMode(bool windowed, bool use3D, bool force) override;
    void EnableCustomCursors(bool enable) override;
    void SetSfxVolume(float volume) override;
    void SetMusicVolume(float volume) override;
    bool HasLevelScreen() override;
    void ResumeLevel(bool clearPause) override;
    void UnpauseLevel() override;
    void SetLevelObjectSoundsActive(bool active) override;
    void SetPauseDialogShown(bool shown) override;
    void ShowNotice(const std::u16string& title, const std::u16string& message) override;
    bool HasNotice() override;

private:
    GameApp& mApp;
};
