#pragma once
// The explicit tables of what the application builds by slot or id: the screens of its slots,
// the level and shop screens' preparation on the loading thread, the pause dialog, the
// dialogs and minigames the game layer opens. A screen whose class is not part of the game
// yet is a plain screen of its layout.
// Thread rule: main thread, except CreateScreen for SCREEN_GAME and SCREEN_SHOP and the
// Prepare functions, which the loading thread calls.
#include <cstdint>

#include "game/GameHost.h"

class CBaseDialog;
class CBaseMenu;

// The layout of a screen slot ("" for SCREEN_QUIT).
const char* ScreenLayoutName(int32_t slot);
// A new screen for the slot (not yet sized or added to the widget manager); null for
// SCREEN_QUIT or an unknown slot.
CBaseMenu* CreateScreen(int32_t slot);

// The level screen's set-up after construction (level, map, tasks), on the loading thread.
void PrepareLevelScreen(CBaseMenu* level);
// The shop screen's set-up after construction (its preview), on the loading thread.
void PrepareShopScreen(CBaseMenu* shop);

// True when the level is running with nothing else holding it: its start dialog has closed
// and no level dialog stopped its sounds. Only then does focus loss open the pause dialog.
bool LevelAcceptsPauseDialog(CBaseMenu* level);
// Starts or stops the looping sounds of the level's world objects.
void SetLevelObjectSoundsActive(CBaseMenu* level, bool active);

// The pause dialog opened over the level on focus loss (not yet shown).
CBaseDialog* CreatePauseDialog(CBaseMenu* level);
// A dialog the game layer asks for (not yet shown); null for an id the shell lacks.
CBaseDialog* CreateGameDialog(const GameDialogRequest& request);
// A minigame dialog (not yet shown); null for a type the shell lacks.
CBaseDialog* CreateMinigame(const MinigameRequest& request);
// Ends an open minigame at once; its result is not applied.
void ForceFinishMinigameDialog(CBaseDialog* minigame);

// The start-up load's steps that belong to the game data: the upgrade catalogues, the
// prototype database (common data, then the episode, reporting progress from..to), the
// tutorial steps; and their release at exit.
void LoadUpgradeCatalogs();
void LoadPrototypeDatabase(int32_t episode, float from, float to);
void LoadTutorialSteps();
void FreeGameData();
