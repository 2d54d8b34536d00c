#pragma once
// The game shell's process-wide state: start-up progress, the forced music track, the story
// slide to play next, the pause dialog opened on focus loss.
// Thread rule: main thread only.
#include <cstdint>

class GameApp;

// The application; null while there is none.
extern GameApp* gGameApp;
// 0 while the start-up data loads; 1 once it has loaded; 2 once the loading screen offered
// its continue button. Never goes back.
extern uint8_t gStartupState;
// The music track a code word chose (-1: the episode's own); stays for the rest of the run.
extern int32_t gForcedMusicTrack;
// The story slide the slide screen plays next (0..4).
extern int32_t gStorySlide;
// Set while the pause dialog opened on focus loss is up; cleared by that dialog on closing.
extern uint8_t gPauseDialogShown;

// Every global of the shell back to its start value, for tests.
void ResetGameGlobals();
