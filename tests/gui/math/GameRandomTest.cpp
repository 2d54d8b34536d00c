#include "gui/math/GameRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

class GameRandomTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameRandom(); }
    void TearDown() override { ResetGameRandom(); }
};

// Golden values worked out by hand from seed = ((seed * 123455) >> 1) + 512344345 in 32 bits.
TEST_F(GameRandomTest, LayoutGeneratorFollowsItsGoldenSequence) {
    SeedRandom(12345);
    const std::vector<uint32_t> ranges{100, 7, 1000, 2147483653u, 3};
    const std::vector<uint32_t> expected{32, 3, 891, 1892518079u, 0};
    for (size_t i = 0; i < ranges.size(); ++i) EXPECT_EQ(RandomInt(ranges[i]), expected[i]) << i;

    SeedRandom(1);
    RandomInt(1000);
    EXPECT_EQ(GetRandomSeed(), 512406072u);
    RandomInt(1000);
    EXPECT_EQ(GetRandomSeed(), 1918985981u);
}

TEST_F(GameRandomTest, RandomIntOfZeroLeavesTheSeedAndOfOneAdvancesIt) {
    SeedRandom(77);
    EXPECT_EQ(RandomInt(0), 0u);
    EXPECT_EQ(GetRandomSeed(), 77u);
    EXPECT_EQ(RandomInt(1), 0u);
    EXPECT_NE(GetRandomSeed(), 77u);
}

TEST_F(GameRandomTest, RandomFloatStaysOnItsGridBelowMax) {
    SeedRandom(99);
    const std::vector<float> expected{0.5367f, 0.8341f, 0.027f, 0.5506f};
    for (float value : expected) EXPECT_EQ(RandomFloat(0.0f, 1.0f), value);

    // The largest grid value of [0, 1) is 0.9999: never 1.
    for (uint32_t seed = 0; seed < 20000; ++seed) {
        SeedRandom(seed * 2654435761u);
        const float value = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 0.9999f);
    }
}

// The step count (max - min) x 10000 is formed in single precision: for these ranges it is one
// more than the exact product (7000, not 6999, for 0 to 0.7), which gives other values. After
// seed 1 the seed is 512406072 (see above).
TEST_F(GameRandomTest, RandomFloatCountsItsStepsInSinglePrecision) {
    struct Case {
        float min, max, expected;
    };
    const Case cases[] = {
        {0.0f, 0.7f, 0.6072f},  // 512406072 mod 7000 = 6072 (mod 6999 would give 0.2283)
        {0.3f, 1.0f, 0.9072f},  // 0.7f - 0.3f still counts 7000 steps
        {0.0f, 0.9f, 0.0072f},  // 512406072 mod 9000 = 72 (mod 8999 would give 0.3012)
        {0.0f, 0.5f, 0.1072f},  // exact in both: 5000 steps
    };
    for (const Case& c : cases) {
        SeedRandom(1);
        EXPECT_FLOAT_EQ(RandomFloat(c.min, c.max), c.expected) << c.min << " " << c.max;
    }
}

TEST_F(GameRandomTest, RandomFloatWithoutAGridStepReturnsMinAndKeepsTheSeed) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{2.5f, 2.5f}, {1.0f, 1.00005f}, {3.0f, 1.0f}, {0.0f, NAN}};
    for (const Case& c : cases) {
        SeedRandom(5);
        EXPECT_EQ(RandomFloat(c.min, c.max), c.min) << c.min << " " << c.max;
        EXPECT_EQ(GetRandomSeed(), 5u);
    }
}

TEST_F(GameRandomTest, RandomFloatClampsAHugeRange) {
    SeedRandom(3);
    const float value = RandomFloat(-1e9f, 1e9f);
    EXPECT_NE(GetRandomSeed(), 3u);
    EXPECT_GE(value, -1e9f);
    EXPECT_LT(value, -1e9f + 214749.0f);  // at most 2^31 - 1 grid steps of 0.0001
}

TEST_F(GameRandomTest, WorldGeneratorFollowsItsGoldenSequence) {
    gRand.Seed(0);
    for (uint32_t value : {38u, 7719u, 21238u, 2437u, 8855u}) EXPECT_EQ(gRand.Step(), value);

    gRand.Seed(42);
    for (int value : {0, 1, 54, 91, 49}) EXPECT_EQ(gRand.Next(100), value);

    gRand.Seed(7);
    for (float value : {0.0074462890625f, -1.873291015625f, -2.1427001953125f, 0.859375f})
        EXPECT_EQ(gRand.NextSignedFloat(4.0f), value);
}

TEST_F(GameRandomTest, NextOfZeroStillAdvances) {
    gRand.Seed(9);
    EXPECT_EQ(gRand.Next(0), 0);
    EXPECT_NE(gRand.seed, 9u);
}

TEST_F(GameRandomTest, NextDoesNotOverflowForLargeRanges) {
    gRand.Seed(1);
    for (int i = 0; i < 1000; ++i) {
        const int value = gRand.Next(2000000000);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 2000000000);
    }
}

TEST_F(GameRandomTest, BothGeneratorsAreSeededFromTheFrameworkSeed) {
    SeedGameGenerators(1000);
    EXPECT_EQ(GetRandomSeed(), 12345000u);
    EXPECT_EQ(gRand.seed, 1000u);
    SeedGameGenerators(4000000000u);  // the product wraps to 32 bits
    EXPECT_EQ(GetRandomSeed(), uint32_t(4000000000ull * 12345ull));
}

// A second thread (the loading thread) draws from generators of its own, started from a copy
// taken on the main thread: however the two interleave, neither moves the other's numbers.
TEST_F(GameRandomTest, AnotherThreadDrawsFromItsOwnCopyAndHandsItBack) {
    SeedGameGenerators(2024);
    const GameRandomState start = CaptureGameRandom();
    GameRandomState loaderEnd;
    std::vector<int> loaderDraws;
    std::thread loader([&] {
        EXPECT_EQ(gRand.seed, 0u);  // nothing shared until the copy is put in
        RestoreGameRandom(start);
        for (int i = 0; i < 1000; ++i) loaderDraws.push_back(gRand.Next(100) + int(RandomInt(7)));
        loaderEnd = CaptureGameRandom();
    });
    for (int i = 0; i < 1000; ++i) gRand.Next(100), RandomInt(7);  // the main thread draws meanwhile
    loader.join();

    // The loader's numbers are those the main thread would have drawn from the same start.
    RestoreGameRandom(start);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(gRand.Next(100) + int(RandomInt(7)), loaderDraws[size_t(i)]) << i;
    const GameRandomState afterSame = CaptureGameRandom();
    EXPECT_EQ(afterSame.world, loaderEnd.world);
    EXPECT_EQ(afterSame.layoutSeed, loaderEnd.layoutSeed);
    EXPECT_EQ(afterSame.menu, loaderEnd.menu);
}

}  // namespace
