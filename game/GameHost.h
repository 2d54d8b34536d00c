#pragma once
// What the game layer needs of the shell: dialogs and minigames that live above it, screen
// changes, the loading dialog, music and the typed code words. The game application
// implements it and publishes itself with SetGameHost; tests publish a recording fake.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "game/GameIds.h"

class CBaseDialog;
class Widget;
class cCustomer;
class cCustomerProto;

// A dialog of the shell opened by the game layer (the level's start, goals, level-up, result
// and game-menu dialogs, the shop's buy dialog). Fields a dialog does not use stay as they are.
struct GameDialogRequest {
    int32_t dialogId = 0;
    // The widget that gets the focus back when the dialog closes (the opening screen).
    Widget* owner = nullptr;
    // The screen slot to empty when the dialog leaves for the main menu (game menu).
    int32_t removeSlot = kNoScreenSlot;
    bool fromLevel = false;
    bool fromStartDialog = false;
    // A dialog's own value (the buy dialog's upgrade, the level-up dialog's band, ...).
    int32_t value = 0;
};

// A minigame opened by the level for one or two customers.
struct MinigameRequest {
    int32_t type = 0;
    std::string layoutName;
    int32_t dialogId = 0;
    cCustomer* first = nullptr;
    cCustomer* second = nullptr;
    Widget* owner = nullptr;
    int32_t variant = 0;
    // The money board: the customer kinds it shows (the table's payers, or one kind of the
    // level at its close).
    cCustomerProto* shownKinds[2] = {};
};

class GameHost {
public:
    virtual ~GameHost();

    // Opens the dialog modally; false when the shell has no dialog of that id.
    virtual bool OpenDialog(const GameDialogRequest& request) = 0;
    // Opens the minigame dialog; null when the shell has no minigame of that type.
    virtual CBaseDialog* OpenMinigame(const MinigameRequest& request) = 0;
    // Ends the open minigame at once; its result is not applied to the customer.
    virtual void ForceFinishMinigame() = 0;
    virtual bool IsMinigameOpen() = 0;

    // Fades to black, shows the target screen (emptying removeSlot when >= 0), fades back.
    virtual void RequestScreen(int32_t targetScreen, int32_t removeSlot) = 0;
    // True while the screen fade darkens the window.
    virtual bool IsScreenFadeDarkening() = 0;
    // Opens the loading dialog, which builds the level or shop screen on the loading thread
    // and then requests it.
    virtual void OpenLoadingDialog(int32_t targetScreen, int32_t removeSlot) = 0;
    // True while the loading dialog's thread is still building its screen. (The loaders
    // report their progress with SetLoadingProgress, game/LoadingProgress.h.)
    virtual bool IsLevelLoading() = 0;

    // Requests the story slide that the current profile's episode and level call for.
    virtual bool CheckStorySlide(int32_t removeSlot) = 0;
    virtual void PlayMenuMusic() = 0;
    virtual void PlayEpisodeMusic() = 0;
    // Set while the pause dialog opened on focus loss is up.
    virtual bool IsPauseDialogShown() = 0;

    // The typed code words: append a character, test the shared words (true when one was
    // applied), test a word of the caller's own (true and the buffer emptied on a match).
    virtual void AppendTypedKey(char16_t character) = 0;
    virtual bool CheckCheatWords() = 0;
    virtual bool TypedKeysEndWith(const std::u16string& word) = 0;
};

// The published host, or null.
GameHost* GetGameHost();
void SetGameHost(GameHost* host);
