#pragma once
// The process-wide MT19937 random generator. Every random draw of the game goes through Rand,
// so a demo that stores and restores the seed replays the same numbers.
#include <array>
#include <cstdint>

class MersenneTwister {
public:
    static constexpr uint32_t kDefaultSeed = 4357;

    MersenneTwister() { Seed(kDefaultSeed); }
    explicit MersenneTwister(uint32_t seed) { Seed(seed); }

    // Standard MT19937 initialisation; a seed of 0 means 4357.
    void Seed(uint32_t seed);
    // The next MT19937 output masked to 31 bits: 0 .. 2^31 - 1.
    uint32_t Next();

private:
    static constexpr int kStateSize = 624;
    void Regenerate();

    std::array<uint32_t, kStateSize> mState{};
    int mIndex = kStateSize;
};

// Draws from and seeds the process-wide generator (seeded with 4357 before first use).
uint32_t Rand();
void SRand(uint32_t seed);
