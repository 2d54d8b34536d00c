/*
 * Keeps three seeds per thread, one each for the layout generator, gRand and gMenuRand. A draw
 * moves only its own seed, so extra menu draws leave the world's sequence unchanged. The seeds are
 * the whole state, which is why capture and restore copy nothing else.
 */
#include "gui/math/GameRandom.h"

#include <cstdint>

namespace {

thread_local uint32_t gLayoutSeed = 0;

// The product wraps at 32 bits before the shift. From seed 0 the first step gives 512344345.
void StepLayoutSeed() { gLayoutSeed = ((gLayoutSeed * 123455u) >> 1) + 512344345u; }

}  // namespace

thread_local sRand gRand;
thread_local sRand gMenuRand;

void SeedRandom(uint32_t seed) { gLayoutSeed = seed; }

uint32_t GetRandomSeed() { return gLayoutSeed; }

uint32_t RandomInt(uint32_t n) {
    if (n == 0) return 0;
    StepLayoutSeed();
    return (gLayoutSeed % n) & 0x7fffffffu;
}

float RandomFloat(float min, float max) {
    // The step count is single precision: (0.7f - 0) * 10000 rounds to 7000 steps, where a
    // double product would give 6999 and another sequence.
    const float steps = (max - min) * 10000.0f;
    // Also false for a not-a-number range; huge ranges would overflow the int step count.
    if (!(steps >= 1.0f)) return min;
    const uint32_t k = steps >= 2147483647.0f ? 2147483647u : uint32_t(steps);
    StepLayoutSeed();
    // For the range 0 to 1, k is 10000; seed 512344345 gives grid 4345 and the result 0.4345.
    const uint32_t grid = (gLayoutSeed % k) & 0x7fffffffu;
    return float(double(min) + double(grid) / 10000.0);
}

uint32_t sRand::Step() {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7fffu;
}

int sRand::Next(int n) {
    const uint32_t value = Step();
    // The 64-bit product cannot overflow. With n = 10, a value of 16384 gives 5, and the largest,
    // 32767, gives 9.
    return int(int64_t(n) * int64_t(value) / 32768);
}

float sRand::NextSignedFloat(float m) {
    Step();
    // Reads the seed itself, not Step's result, which has lost the sign bit.
    const int32_t value = int32_t(seed) >> 16;
    return float(value) * m / 32768.0f;
}

void SeedGameGenerators(uint32_t frameworkSeed) {
    SeedRandom(frameworkSeed * 12345u);
    gRand.Seed(frameworkSeed);
    // gMenuRand steps by the same formula as gRand; without the mix both would draw identical
    // numbers.
    gMenuRand.Seed(frameworkSeed ^ kMenuSeedMix);
}

void ResetGameRandom() {
    gLayoutSeed = 0;
    gRand.seed = 0;
    gMenuRand.seed = 0;
}

GameRandomState CaptureGameRandom() { return {gLayoutSeed, gRand.seed, gMenuRand.seed}; }

void RestoreGameRandom(const GameRandomState& state) {
    gLayoutSeed = state.layoutSeed;
    gRand.seed = state.world;
    gMenuRand.seed = state.menu;
}
