/*
 * Compares the generator with std::mt19937, whose sequence the C++ standard fixes. Next and Rand
 * return only the low 31 bits, so the reference is masked the same way.
 */
#include "base/Random.h"

#include <random>

#include <gtest/gtest.h>

namespace {

TEST(Random, MatchesStandardMt19937MaskedTo31Bits) {
    for (uint32_t seed : {4357u, 1u, 5489u, 0xFFFFFFFFu, 123456789u}) {
        MersenneTwister mt(seed);
        std::mt19937 reference(seed);
        // Past the first regeneration of the 624 state words.
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(mt.Next(), reference() & 0x7FFFFFFFu) << seed << " #" << i;
    }
}

TEST(Random, SeedZeroMeans4357) {
    MersenneTwister zero(0);
    MersenneTwister standard(4357);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(zero.Next(), standard.Next());
}

// SRand and Rand share one generator for the process, so each check reseeds first instead of
// relying on what ran before.
TEST(Random, ProcessGeneratorReplaysAfterReseeding) {
    SRand(4357);
    std::mt19937 reference(4357);
    EXPECT_EQ(Rand(), reference() & 0x7FFFFFFFu);

    SRand(99);
    const uint32_t a = Rand();
    const uint32_t b = Rand();
    SRand(99);
    EXPECT_EQ(Rand(), a);
    EXPECT_EQ(Rand(), b);
}

}  // namespace
