/*
 * Defines the shell's shared globals and their reset, which leaves gGameApp alone but also clears
 * the typed keys.
 */
#include "shell/app/GameGlobals.h"

#include "shell/app/TypedKeys.h"

GameApp* gGameApp = nullptr;
uint8_t gStartupState = 0;
int32_t gForcedMusicTrack = -1;
int32_t gStorySlide = 0;
uint8_t gPauseDialogShown = 0;

void ResetGameGlobals() {
    gStartupState = 0;
    gForcedMusicTrack = -1;
    gStorySlide = 0;
    gPauseDialogShown = 0;
    ClearTypedKeys();
}
