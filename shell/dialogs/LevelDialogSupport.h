#pragma once
// What the level's own dialogs share: the running level screen and the sparks that mark a
// revealed row. Thread rule: main thread only.
class cGame;
class cParticleSystem;

// The level screen while one is in the widget manager, else null.
cGame* RunningLevelScreen();
// The star burst (a glow and two rings of sparks) at (x, y).
void SpawnRevealSparks(cParticleSystem& particles, float x, float y);
