// Glows: the pool's hand-out, the pulse and ramp maths, fading to a new look, and guarded
// zero durations and missing pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/cGlowPool.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"

namespace {

struct GlowTest : ::testing::Test {
    GlowTest() { image.Create(50, 50); }

    // Black (lightness 0) with alpha 0 to white (lightness 255) with alpha 200; 100 pixels wide
    // swelling by 50; turning from 0 to 1 over the duration.
    void StartPulse(cGlowEffect& glow, int32_t duration, bool loop, bool ramp) {
        glow.Start(&image, 30.0f, 40.0f, duration, 0.0f, 1.0f, 100.0f, 50.0f, {0, 0, 0, 0}, {0, 0, 255, 200}, loop,
                   ramp);
    }
    static void Run(cGlowEffect& glow, int32_t updates) {
        for (int32_t i = 0; i < updates; ++i) glow.Update();
    }

    MemoryImage image;
    const cGlowColor black{0, 0, 0, 0};
    const cGlowColor white{255, 255, 255, 200};
};

TEST_F(GlowTest, AFullPoolHandsOutItsFirstEffectAgain) {
    cGlowPool pool(3);
    for (int32_t i = 0; i < 3; ++i) {
        cGlowEffect* glow = pool.FindFree();
        EXPECT_EQ(glow, &pool.At(i));
        StartPulse(*glow, 1000, true, false);
    }
    EXPECT_EQ(pool.FindFree(), &pool.At(0));
    // A ramp ends by itself and frees its effect.
    StartPulse(pool.At(1), 100, false, true);
    for (int32_t i = 0; i < 11; ++i) pool.Update();
    EXPECT_FALSE(pool.At(1).active);
    EXPECT_EQ(pool.FindFree(), &pool.At(1));
}

TEST_F(GlowTest, APulsePeaksHalfWayAndReturnsAtItsDuration) {
    cGlowEffect glow;
    StartPulse(glow, 1000, true, false);
    EXPECT_EQ(glow.color, black);
    EXPECT_FLOAT_EQ(glow.scale, 2.0f);
    EXPECT_FLOAT_EQ(glow.angleStep, 0.01f);
    Run(glow, 25);
    EXPECT_FLOAT_EQ(glow.scale, (100.0f + 50.0f * std::sin(3.14159265f / 4.0f)) / 50.0f);
    EXPECT_EQ(glow.color.red, int32_t(std::lround(255 * std::sin(3.14159265 / 4))));
    Run(glow, 25);
    EXPECT_EQ(glow.timer, 500);
    EXPECT_EQ(glow.color, white);
    EXPECT_FLOAT_EQ(glow.scale, 3.0f);
    Run(glow, 50);
    EXPECT_EQ(glow.color, black);
    EXPECT_FLOAT_EQ(glow.scale, 2.0f);
    EXPECT_NEAR(glow.angle, 1.0f, 1e-4f);
    EXPECT_TRUE(glow.active);  // looping
    Run(glow, 50);
    EXPECT_EQ(glow.color, white);
}

TEST_F(GlowTest, ARampHoldsItsEndWhileLoopingAndEndsWithoutLoop) {
    cGlowEffect looping, once;
    StartPulse(looping, 200, true, true);
    StartPulse(once, 200, false, true);
    Run(looping, 10);
    Run(once, 10);
    EXPECT_EQ(once.color, (cGlowColor{128, 128, 128, 100}));
    Run(looping, 30);
    Run(once, 10);
    EXPECT_EQ(looping.color, white);
    EXPECT_EQ(once.color, white);
    EXPECT_TRUE(once.active);
    once.Update();
    EXPECT_FALSE(once.active);
    EXPECT_TRUE(looping.active);
}

TEST_F(GlowTest, FadeToRampsFromThePresentLook) {
    cGlowEffect glow;
    StartPulse(glow, 1000, true, false);
    Run(glow, 50);  // at the peak: 150 pixels wide, white
    glow.FadeTo(cGlowColor{255, 0, 0, 0}, 100, 200.0f);
    EXPECT_FLOAT_EQ(glow.size, 150.0f);
    EXPECT_EQ(glow.colorFrom, white);
    EXPECT_FLOAT_EQ(glow.angleStep, 0.1f);  // the same turn per duration over the new one
    Run(glow, 5);
    EXPECT_FLOAT_EQ(glow.scale, (150.0f + 100.0f) / 50.0f);
    EXPECT_EQ(glow.color, (cGlowColor{255, 128, 128, 100}));
    Run(glow, 5);
    EXPECT_EQ(glow.color, (cGlowColor{255, 0, 0, 0}));
    glow.Update();
    EXPECT_FALSE(glow.active);
}

TEST_F(GlowTest, ZeroDurationsAndMissingPicturesAreGuarded) {
    cGlowEffect glow;
    glow.Start(nullptr, 0, 0, 0, 0.0f, 1.0f, 100.0f, 50.0f, {}, {0, 0, 255, 255}, true, false);
    EXPECT_TRUE(std::isfinite(glow.angleStep));
    EXPECT_EQ(glow.scale, 0.0f);
    Run(glow, 3);
    EXPECT_TRUE(std::isfinite(glow.angle));
    glow.FadeTo(cGlowColor{255, 255, 255, 0}, 0, 10.0f);
    EXPECT_TRUE(std::isfinite(glow.angleStep));
    Run(glow, 2);
    EXPECT_FALSE(glow.active);

    cGlowPool pool(2);
    pool.FindFree()->Start(nullptr, 0, 0, 0, 0, 0, 10, 0, {}, {}, true, true);
    MemoryImage target;
    target.Create(4, 4);
    Graphics g(&target);
    pool.Update();
    pool.Draw(&g);  // draws nothing, and does not fail
    EXPECT_EQ(g.GetDrawMode(), kDrawModeNormal);
    EXPECT_FALSE(g.GetTintImages());
}

TEST_F(GlowTest, DrawsAdditivelyAroundItsCentre) {
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    MemoryImage dot;
    dot.SetBits(white.data(), 4, 4, true);
    cGlowPool pool(1);
    // Red at full saturation and half lightness, opaque; as wide as the dot.
    const cGlowHsl red{0, 255, 128, 255};
    pool.FindFree()->Start(&dot, 10.5f, 10.5f, 1000, 0.0f, 0.0f, 4.0f, 0.0f, red, red, true, true);
    std::vector<uint32_t> pixels(20 * 20, 0xFF000080u);
    MemoryImage target;
    target.SetBits(pixels.data(), 20, 20, true);
    Graphics g(&target);
    pool.Draw(&g);
    // The middle of the glow: red added to the blue ground, which stays (the edges belong to
    // the sub-pixel blit).
    const uint32_t middle = target.GetBits()[10 * 20 + 10];
    EXPECT_GE(middle >> 16 & 0xFF, 0xF0u);
    EXPECT_LE(middle >> 8 & 0xFF, 2u);
    EXPECT_NEAR(double(middle & 0xFF), 0x80, 2);
    for (int32_t xy : {4, 16}) {
        EXPECT_EQ(target.GetBits()[10 * 20 + xy], 0xFF000080u) << xy;
        EXPECT_EQ(target.GetBits()[xy * 20 + 10], 0xFF000080u) << xy;
    }
    EXPECT_EQ(g.GetDrawMode(), kDrawModeNormal);
}

}  // namespace
