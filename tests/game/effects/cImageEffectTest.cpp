// Image effects: the loop modes, the channels' curves, and the whole and part pictures drawn
// into a small image.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/cImageEffect.h"
#include "game/effects/cTweenCurve.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"

namespace {

// Each curve is evaluated at 0.5 and at 1.0 against values worked out by hand. A kind that does
// not exist, 99, must give its from value at both times: 3, whatever its to value says.
TEST(TweenCurve, EveryKindAtTheMiddleAndTheEnd) {
    struct Case {
        cTweenCurve curve;
        float half, end;
    };
    // The ease curves follow a quarter of a sine. Half way, easing out has already covered
    // sin(45°), about 70.7 of 100, while easing in has covered only the remaining 29.3.
    const float s45 = std::sin(3.14159265f / 4.0f);
    // The wave swings by 2 around 5, once per run, starting a quarter turn in: at 0.5 the sine is
    // -1, giving 3, and at 1.0 it is 1 again, giving 7. The drift case fits 1 + t × (10 + 4), so 8
    // and then 15.
    const Case cases[] = {
        {cTweenCurve::Make(cTweenCurve::kLinear, 10, 30), 20, 30},
        {cTweenCurve::Make(cTweenCurve::kEaseOut, 0, 100), 100 * s45, 100},
        {cTweenCurve::Make(cTweenCurve::kEaseIn, 0, 100), 100 * (1 - s45), 100},
        {cTweenCurve::Make(cTweenCurve::kSmoothStep, 0, 100), 50, 100},
        {cTweenCurve::Make(cTweenCurve::kWave, 5, 2, 1.0f, 3.14159265f / 2), 5 + 2 * std::sin(3.14159265f * 1.5f), 7},
        {cTweenCurve::Make(cTweenCurve::kDrift, 1, 10, 4), 8, 15},
        {cTweenCurve::Make(99, 3, 4), 3, 3},
    };
    for (const Case& c : cases) {
        // Evaluating writes the result into the curve's current field, so a copy is used and the
        // table stays const.
        cTweenCurve curve = c.curve;
        EXPECT_NEAR(curve.Evaluate(0.5f), c.half, 1e-4f) << curve.kind;
        EXPECT_NEAR(curve.Evaluate(1.0f), c.end, 1e-4f) << curve.kind;
        // The line before has already left current at the value for 1.0, so both sides agree
        // whichever argument is evaluated first.
        EXPECT_EQ(curve.current, curve.Evaluate(1.0f)) << curve.kind;
    }
}

// These two kinds depend on more than the time passed in. Accumulating adds to to the running
// value at each call, whatever the time: 0 + 2 = 2, then 2 + 1.5 = 3.5, and to ends at (1.5 + 1) ×
// 0.5 = 1.25.
TEST(TweenCurve, AccumulateAndRandomCarryTheirState) {
    cTweenCurve grow = cTweenCurve::Make(cTweenCurve::kAccumulate, 0, 2, 1, 0.5f);
    EXPECT_FLOAT_EQ(grow.Evaluate(0.3f), 2.0f);  // then to = (2 + 1) × 0.5
    EXPECT_FLOAT_EQ(grow.Evaluate(0.9f), 3.5f);
    EXPECT_FLOAT_EQ(grow.to, 1.25f);

    // Two draws per evaluation from the world's generator, the jitter first.
    gRand.Seed(12345);
    // The copy is taken before the curve is evaluated, so it yields the same two numbers in
    // advance. The draws must stay in this order, as swapping them would give other values.
    sRand copy = gRand;
    const float jitter = copy.NextSignedFloat(4.0f);
    const float drift = copy.NextSignedFloat(10.0f);
    cTweenCurve shake = cTweenCurve::Make(cTweenCurve::kRandom, 100, 4, 10);
    // The jitter counts in full at any time, while the drift is scaled by the time, here by a
    // half.
    EXPECT_FLOAT_EQ(shake.Evaluate(0.5f), 100 + jitter + 0.5f * drift);
    // Equal seeds show that the curve drew just as many numbers as the copy did, so later draws
    // stay in step.
    EXPECT_EQ(gRand.seed, copy.seed);
    // The generator is global, so it is reset here to keep this seed from reaching other tests.
    ResetGameRandom();
}

// An update is 10 ms and times[i] is the time after update i + 1. Update 49 gives 490, update 50
// would reach 500 and wraps to 0, and update 52 gives 20.
TEST(ImageEffect, RepeatWrapsTimeWithoutCountingRuns) {
    cImageEffect effect;
    effect.Setup(nullptr, kDrawModeNormal, cImageEffect::kRepeat, 0, 0, 500);
    EXPECT_FALSE(effect.Update());  // not started
    effect.Start();
    std::vector<int32_t> times;
    for (int32_t i = 0; i < 52; ++i) {
        EXPECT_TRUE(effect.Update());
        times.push_back(effect.GetTime());
    }
    EXPECT_EQ(times[48], 490);
    EXPECT_EQ(times[49], 0);
    EXPECT_EQ(times[51], 20);
    EXPECT_EQ(effect.GetRuns(), 0);
}

// Five updates are 50 of 100 ms, so the moves are half done; scale and alpha, which were given no
// curve, stay at 1 and 255. Update 10 reaches 100 without counting a run. Updates 11 and 12 go
// past the end: each puts the time back to 100 and counts one, giving 2 runs with 1 before.
TEST(ImageEffect, HoldKeepsTheLastFrameAndCountsRunsPastTheEnd) {
    cImageEffect effect;
    effect.Setup(nullptr, kDrawModeNormal, cImageEffect::kHoldLast, 0, 0, 100);
    effect.SetMoveTweens(cTweenCurve::Make(cTweenCurve::kLinear, 0, 40), cTweenCurve::Make(cTweenCurve::kLinear, 0, -20));
    effect.Start();
    for (int32_t i = 0; i < 5; ++i) effect.Update();
    EXPECT_FLOAT_EQ(effect.Value(cImageEffect::kX), 20.0f);
    EXPECT_FLOAT_EQ(effect.Value(cImageEffect::kY), -10.0f);
    EXPECT_FLOAT_EQ(effect.Value(cImageEffect::kScale), 1.0f);
    EXPECT_FLOAT_EQ(effect.Value(cImageEffect::kAlpha), 255.0f);
    for (int32_t i = 0; i < 7; ++i) EXPECT_TRUE(effect.Update());
    EXPECT_EQ(effect.GetTime(), 100);
    EXPECT_FLOAT_EQ(effect.Value(cImageEffect::kX), 40.0f);
    EXPECT_EQ(effect.GetRuns(), 2);
    EXPECT_EQ(effect.GetPreviousRuns(), 1);
}

// Pictures of 4 × 4 and 8 × 8, their top halves red and their bottom halves blue, and a black
// 20 × 20 target.
struct ImageEffectDrawTest : ::testing::Test {
    // Pixels are stored row by row from the top, so the second half of each array is the lower
    // half of its picture: from index 8 of 16, and from index 32 of 64.
    ImageEffectDrawTest() {
        std::vector<uint32_t> pixels(16, 0xFFFF0000u);
        std::fill(pixels.begin() + 8, pixels.end(), 0xFF0000FFu);
        picture.SetBits(pixels.data(), 4, 4, true);
        std::vector<uint32_t> large(64, 0xFFFF0000u);
        std::fill(large.begin() + 32, large.end(), 0xFF0000FFu);
        big.SetBits(large.data(), 8, 8, true);
    }
    // The middle of the big picture drawn centred at (x, y): red above, blue below, nothing
    // two pixels beyond it (its edges belong to the sub-pixel blit).
    static void ExpectBigAt(const std::vector<std::string>& rows, int32_t x, int32_t y) {
        // The picture covers x - 4 to x + 3 and y - 4 to y + 3; only columns and rows well inside
        // it are compared. For (9, 7) these are columns 7 to 10 of rows 5 and 8. Both x and y must
        // lie from 6 to 13, or the lookups below leave the 20 × 20 target.
        EXPECT_EQ(rows[size_t(y - 2)].substr(size_t(x - 2), 4), "RRRR") << x << "," << y;
        EXPECT_EQ(rows[size_t(y + 1)].substr(size_t(x - 2), 4), "BBBB") << x << "," << y;
        EXPECT_EQ(rows[size_t(y - 6)], "....................");
        EXPECT_EQ(rows[size_t(y + 6)], "....................");
        EXPECT_EQ(rows[size_t(y)][size_t(x - 6)], '.');
        EXPECT_EQ(rows[size_t(y)][size_t(x + 6)], '.');
    }
    // Rows of the target as letters: '.' black, 'R' red, 'B' blue, '?' else.
    std::vector<std::string> Draw(cImageEffect& effect, float offsetX = 0, float offsetY = 0) {
        // Each call draws on a new black target and does not advance the effect, so nothing from
        // an earlier draw shows in the rows.
        std::vector<uint32_t> black(20 * 20, 0xFF000000u);
        MemoryImage target;
        target.SetBits(black.data(), 20, 20, true);
        Graphics g(&target);
        effect.Draw(&g, offsetX, offsetY);
        EXPECT_FALSE(g.GetTintImages());
        std::vector<std::string> rows;
        for (int32_t y = 0; y < 20; ++y) {
            std::string row;
            for (int32_t x = 0; x < 20; ++x) {
                // Within a few steps: the tinted blits round.
                const uint32_t p = target.GetBits()[y * 20 + x];
                // A channel must be nearly full or nearly empty to count. A blended edge such as
                // 0xFF800000 is neither and becomes '?', which fails a comparison with either a
                // colour or the ground.
                auto full = [p](int shift) { return (p >> shift & 0xFF) >= 250; };
                auto none = [p](int shift) { return (p >> shift & 0xFF) <= 5; };
                row += none(16) && none(8) && none(0) ? '.' : full(16) && none(8) && none(0) ? 'R'
                       : none(16) && none(8) && full(0) ? 'B' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    MemoryImage picture, big;
};

TEST_F(ImageEffectDrawTest, DrawsCentredAtItsPositionPlusChannelAndOffset) {
    cImageEffect effect;
    effect.Setup(&big, kDrawModeNormal, cImageEffect::kHoldLast, 4, 5, 100);
    EXPECT_EQ(Draw(effect)[9], "....................");  // not started
    effect.SetMoveTweens(cTweenCurve::Make(cTweenCurve::kLinear, 0, 10), cTweenCurve::Constant(0));
    effect.Start();
    effect.Update();
    effect.Update();  // channel x 2
    // Centre (4 + 2 + 3, 5 + 2) = (9, 7).
    ExpectBigAt(Draw(effect, 3.0f, 2.0f), 9, 7);
    // Five updates in all bring the channel to 5, and the new offset replaces the earlier one: (4
    // + 5 + 0, 5 + 0 + 6) = (9, 11).
    for (int32_t i = 0; i < 3; ++i) effect.Update();  // channel x 5
    ExpectBigAt(Draw(effect, 0.0f, 6.0f), 9, 11);
}

// Update 10 lands on 100 ms exactly, which still counts as running and is drawn. Update 11 passes
// it and ends the effect, and further updates keep returning false.
TEST_F(ImageEffectDrawTest, OnceThenOffEndsOnTheUpdatePastItsDuration) {
    cImageEffect effect;
    effect.Setup(&big, kDrawModeNormal, cImageEffect::kOnceThenOff, 10, 10, 100);
    effect.Start();
    for (int32_t i = 0; i < 10; ++i) EXPECT_TRUE(effect.Update());
    ExpectBigAt(Draw(effect), 10, 10);
    EXPECT_FALSE(effect.Update());
    EXPECT_FALSE(effect.IsAlive());
    EXPECT_EQ(Draw(effect)[10], "....................");
    EXPECT_FALSE(effect.Update());
}

TEST_F(ImageEffectDrawTest, PartEffectRevealsThePictureFromTheBottomUp) {
    cPartEffect effect;
    effect.Setup(&picture, kDrawModeNormal, cImageEffect::kHoldLast, 10, 10, 100);
    effect.Start();
    // Time 0: nothing yet.
    EXPECT_EQ(Draw(effect), std::vector<std::string>(20, "...................."));
    // At 50 of 100 ms, 2 of the 4 rows show. They are centred on 10 + 1 = 11 and so fill rows 10
    // and 11, where they also lie in the whole picture: the revealed part does not move.
    for (int32_t i = 0; i < 5; ++i) effect.Update();
    // Half time: the lower half, centred a quarter of the height below the position.
    std::vector<std::string> rows = Draw(effect);
    EXPECT_EQ(rows[9], "....................");
    EXPECT_EQ(rows[10], "........BBBB........");
    EXPECT_EQ(rows[11], "........BBBB........");
    EXPECT_EQ(rows[12], "....................");
    for (int32_t i = 0; i < 5; ++i) effect.Update();
    // The end: the whole picture in place.
    rows = Draw(effect);
    EXPECT_EQ(rows[7], "....................");
    EXPECT_EQ(rows[8], "........RRRR........");
    EXPECT_EQ(rows[9], "........RRRR........");
    EXPECT_EQ(rows[10], "........BBBB........");
    EXPECT_EQ(rows[11], "........BBBB........");
    EXPECT_EQ(rows[12], "....................");
}

TEST_F(ImageEffectDrawTest, AZeroDurationIsOneUpdateLong) {
    cPartEffect effect;
    effect.Setup(&picture, kDrawModeNormal, cImageEffect::kOnceThenOff, 10, 10, 0);
    // Alpha starts at 0, so the 255 expected after one update shows that the time share went
    // straight to the end, without a division by the zero duration.
    effect.SetColorTweens(cTweenCurve::Constant(255), cTweenCurve::Constant(255), cTweenCurve::Constant(255),
                          cTweenCurve::Make(cTweenCurve::kLinear, 0, 255));
    effect.Start();
    EXPECT_TRUE(effect.Update());
    EXPECT_EQ(effect.Value(cImageEffect::kAlpha), 255.0f);
    EXPECT_EQ(Draw(effect)[10], "........BBBB........");
    EXPECT_FALSE(effect.Update());
}

}  // namespace
