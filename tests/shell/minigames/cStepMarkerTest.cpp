// Step markers: how they light and dim over 200 ms and the colour they are drawn with.
#include "shell/minigames/cStepMarker.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/anim/cAnimDef.h"

namespace {

// Gathers the four values DrawColour writes, alpha last, into a vector, so that one EXPECT_EQ
// compares the whole colour.
std::vector<int32_t> Colour(const cStepMarker& marker, int32_t alpha) {
    int32_t c[4];
    marker.DrawColour(alpha, c);
    return {c[0], c[1], c[2], c[3]};
}

struct StepMarkerTest : ::testing::Test {
    StepMarkerTest() {
        // Four frames make frame 3 the last one, the frame the tests expect on a marker that is
        // not animating.
        coin.frames = 4;
        coin.duration = 40;
        marker.Init(100.0f, 50.0f, &coin);
    }
    void Run(int updates) {
        for (int i = 0; i < updates; ++i) marker.Update();
    }
    cAnimDef coin;
    cStepMarker marker;
};

}  // namespace

TEST_F(StepMarkerTest, AnOffMarkerIsDarkGreyAtHalfAlpha) {
    EXPECT_EQ(marker.GetState(), cStepMarker::kOff);
    // Half of 255 comes out as 128 here, while the half-way point of the fade gives 127: the two
    // expectations round differently.
    EXPECT_EQ(Colour(marker, 255), (std::vector<int32_t>{32, 32, 32, 128}));
    EXPECT_EQ(Colour(marker, 100), (std::vector<int32_t>{32, 32, 32, 50}));
    // It stands on the coin's last frame.
    EXPECT_EQ(marker.GetCursor().GetFrame(), 3);
}

TEST_F(StepMarkerTest, LitAtOnceIsWhiteAtOnce) {
    marker.SetLit(true, true);
    EXPECT_EQ(marker.GetState(), cStepMarker::kLit);
    EXPECT_EQ(Colour(marker, 200), (std::vector<int32_t>{255, 255, 255, 200}));
    EXPECT_EQ(marker.GetCursor().GetFrame(), 3);
}

TEST_F(StepMarkerTest, LightingFadesInOverTwoHundredMilliseconds) {
    marker.SetLit(true, false);
    EXPECT_EQ(marker.GetState(), cStepMarker::kLighting);
    EXPECT_EQ(marker.GetCursor().GetFrame(), 0);
    // One update counts as 10 ms: ten make 100 of the 200 ms, so alpha is 255 * 100 / 200 = 127,
    // cut down from 127.5.
    Run(10);
    EXPECT_EQ(Colour(marker, 255), (std::vector<int32_t>{255, 255, 255, 127}));
    Run(9);
    EXPECT_EQ(marker.GetState(), cStepMarker::kLighting);
    Run(1);
    EXPECT_EQ(marker.GetState(), cStepMarker::kLit);
    EXPECT_EQ(Colour(marker, 255)[3], 255);
}

TEST_F(StepMarkerTest, RelightingOnlyRestartsTheAnimationAndTimer) {
    marker.SetLit(true, false);
    Run(25);
    ASSERT_EQ(marker.GetState(), cStepMarker::kLit);
    marker.SetLit(true, false);
    EXPECT_EQ(marker.GetState(), cStepMarker::kLit);
    EXPECT_EQ(marker.GetTimer(), 0u);
    EXPECT_EQ(marker.GetCursor().GetFrame(), 0);

    // Going dark at once gives the second half a fresh fade; five updates move the timer off zero,
    // so a zero afterwards shows the restart.
    marker.SetLit(false, true);
    marker.SetLit(true, false);
    Run(5);
    marker.SetLit(true, false);  // lighting stays lighting, from the start again
    EXPECT_EQ(marker.GetState(), cStepMarker::kLighting);
    EXPECT_EQ(marker.GetTimer(), 0u);
}

TEST_F(StepMarkerTest, DimmingFadesOutThenShowsTheDarkCoin) {
    marker.SetLit(true, true);
    marker.SetLit(false, false);
    EXPECT_EQ(marker.GetState(), cStepMarker::kDimming);
    // Five updates are 50 ms, leaving three quarters: 200 * 150 / 200 = 150. The colour stays
    // white during the fade and is grey again at kOff.
    Run(5);
    EXPECT_EQ(Colour(marker, 200), (std::vector<int32_t>{255, 255, 255, 150}));
    Run(15);
    EXPECT_EQ(marker.GetState(), cStepMarker::kOff);
    EXPECT_EQ(Colour(marker, 255), (std::vector<int32_t>{32, 32, 32, 128}));
    // Dimming an off marker changes nothing.
    marker.SetLit(false, false);
    EXPECT_EQ(marker.GetState(), cStepMarker::kOff);
}
