#pragma once
// The game's two pseudo-random generators. Both are seeded once from the framework's random
// seed (SeedGameGenerators), which a demo records, so a replayed demo draws the same numbers.
// Every step is 32-bit unsigned arithmetic: the sequences are part of the game's behaviour.
// Thread rule: every thread has generators of its own (thread_local), so no draw races with
// another thread's. A loading thread starts from a copy of the main thread's taken when its
// load begins, and the main thread carries on from the loader's at the hand-over
// (CaptureGameRandom, RestoreGameRandom): what both threads draw is the same in every run.
#include <cstdint>

// The layout-object generator (GUI objects, animation waits, particle emitters).
void SeedRandom(uint32_t seed);
uint32_t GetRandomSeed();
// 0 for n = 0 without a step; otherwise one step and (seed mod n) with bit 31 cleared.
uint32_t RandomInt(uint32_t n);
// A value in [min, max) on a grid of 0.0001; min without a step when the range holds no grid
// step (also for a reversed or not-a-number range). The step count, (max - min) x 10000 in
// single precision cut to an integer, is clamped to 2^31 - 1.
float RandomFloat(float min, float max);

// The world's generator: sound variants, customers, minigames.
struct sRand {
    uint32_t seed = 0;

    void Seed(uint32_t value) { seed = value; }
    // One step: seed = seed * 214013 + 2531011 (wrapping); returns (seed >> 16) & 0x7fff.
    uint32_t Step();
    // n * value / 32768, rounded toward zero; 0 for n = 0, but the seed still moves.
    int Next(int n);
    // (seed as a signed value >> 16) * m / 32768 after one step: a value in [-m, m).
    float NextSignedFloat(float m);
};

// The world's generator of this thread.
extern thread_local sRand gRand;
// The menus' own generator.
extern thread_local sRand gMenuRand;
inline constexpr uint32_t kMenuSeedMix = 0x9E3779B9u;

// Seeds the generators from the framework's seed: the layout-object generator with
// seed * 12345 (wrapping), the world's generator with the seed itself, the menus' generator
// with the seed mixed with kMenuSeedMix.
void SeedGameGenerators(uint32_t frameworkSeed);
// The three generators of the calling thread, taken and put back whole.
struct GameRandomState {
    uint32_t layoutSeed = 0;
    uint32_t world = 0;
    uint32_t menu = 0;
};
GameRandomState CaptureGameRandom();
void RestoreGameRandom(const GameRandomState& state);
// Back to the state before any seeding (both seeds 0), for tests.
void ResetGameRandom();
