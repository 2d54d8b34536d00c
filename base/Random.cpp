/*
 * Implements MT19937: Seed fills the state, Regenerate renews all of it in one pass, and Next
 * hands out one scrambled word per call until the state is used up. Rand and SRand share one
 * generator, built on first use.
 */
#include "base/Random.h"

namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;

MersenneTwister& ProcessGenerator() {
    static MersenneTwister generator;
    return generator;
}

}  // namespace

void MersenneTwister::Seed(uint32_t seed) {
    if (seed == 0) seed = kDefaultSeed;
    mState[0] = seed;
    for (int i = 1; i < kStateSize; ++i) {
        const uint32_t prev = mState[i - 1];
        mState[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    // Marks the state as used up, so the next draw regenerates before it reads.
    mIndex = kStateSize;
}

void MersenneTwister::Regenerate() {
    for (int i = 0; i < kStateSize; ++i) {
        const uint32_t y = (mState[i] & kUpperBit) | (mState[(i + 1) % kStateSize] & kLowerBits);
        // Rising order matters: from i = 227 on, (i + 397) % 624 reaches words already renewed in
        // this pass.
        mState[i] = mState[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    mIndex = 0;
}

uint32_t MersenneTwister::Next() {
    if (mIndex >= kStateSize) Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & kLowerBits;
}

uint32_t Rand() { return ProcessGenerator().Next(); }
void SRand(uint32_t seed) { ProcessGenerator().Seed(seed); }
