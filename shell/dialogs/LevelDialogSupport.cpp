/*
 * Gives level dialogs gCurrentGame only while the host has a level screen, and forwards their
 * sparks to StartStarBurst.
 */
#include "shell/dialogs/LevelDialogSupport.h"

#include "game/effects/StarBurst.h"
#include "game/level/cGame.h"
#include "shell/screens/MenuHost.h"

cGame* RunningLevelScreen() { return Host().HasLevelScreen() ? gCurrentGame : nullptr; }

void SpawnRevealSparks(cParticleSystem& particles, float x, float y) { StartStarBurst(particles, x, y); }
