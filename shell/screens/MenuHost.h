#pragma once
// What the menu screens and dialogs ask of the game application: screen changes through the
// fade, music, the screen mode, cursors and volumes, the main menu's welcome text, and the
// few things they change in a running level or in the tutorial. The game application
// need not publish anything: while no host is set, these defaults serve the running game
// application (and do nothing without one). Tests publish a recording fake.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "game/GameIds.h"

class CMainMenu;

// The screen slots of the game application (game/GameIds.h); SCREEN_NONE: no slot.
using ScreenId = GameScreenId;
inline constexpr int32_t SCREEN_NONE = kNoScreenSlot;

class MenuHost {
public:
    virtual ~MenuHost();

    // Starts the fade to the target screen, emptying removeSlot (kNoScreenSlot: none) at black.
    virtual void RequestScreen(int32_t targetScreen, int32_t removeSlot);
    // True once the last screen fade has brightened completely.
    virtual bool IsScreenFadeFinished();
    // Requests the story slide due for the current profile's episode and level, removing the
    // slot; false (nothing requested) when none is due.
    virtual bool CheckStorySlide(int32_t removeSlot);
    // The slide the slide screen plays (0..4).
    virtual int32_t GetStorySlide();
    // Opens the loading dialog that builds the level or the shop screen, then requests it.
    virtual void OpenLoadingLevelDialog(int32_t targetScreen, int32_t removeSlot);
    // The main menu screen when its slot holds one, else null.
    virtual CMainMenu* GetMainMenu();

    virtual void PlayMenuMusic();
    virtual void ChangeScreenMode(bool windowed, bool use3D, bool force);
    virtual void EnableCustomCursors(bool enable);
    virtual void SetSfxVolume(float volume);
    virtual void SetMusicVolume(float volume);

    // The level screen is in the widget manager.
    virtual bool HasLevelScreen();
    // Clears the level's pause (when asked) and its stopped-sounds mark, and turns the world
    // objects' looping sounds back on.
    virtual void ResumeLevel(bool clearPause);
    // Only clears the level's pause.
    virtual void UnpauseLevel();
    // Turns the world objects' looping sounds on or off.
    virtual void SetLevelObjectSoundsActive(bool active);
    // The focus-loss pause dialog is up (set by the application, cleared by the dialog).
    virtual void SetPauseDialogShown(bool shown);

    // Tells the player something in the game's notice dialog (a save that failed), as soon as
    // no screen fade runs; the same notice is not queued twice.
    virtual void ShowNotice(const std::u16string& title, const std::u16string& message);
    // A notice is on screen or waits to be shown.
    virtual bool HasNotice();

    // Drops the tutorial step on screen (tips turned off).
    virtual void ResetTutorial();
    // Marks the active tutorial chain done and clears it (the level is left).
    virtual void CloseTutorial();
};

// The published host; the game application's defaults while none is set.
MenuHost& Host();
void SetMenuHost(MenuHost* host);
