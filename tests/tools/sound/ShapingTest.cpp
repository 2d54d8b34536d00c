// Shaping rendered samples: the ring past a loop wrapped onto its start, a peak limiter that
// holds the ceiling with a gain that moves smoothly (round the join, for a loop), and tails cut
// where they fall silent.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/sound/Shaping.h"

namespace sound {
namespace {

TEST(Shaping, TheRingPastALoopWrapsOntoItsStart) {
    std::vector<float> mono = {1, 2, 3, 4, 5, 6, 7};
    FoldIntoLoop(&mono, 1, 3);
    EXPECT_EQ(mono, (std::vector<float>{1 + 4 + 7, 2 + 5, 3 + 6}));  // twice round
    std::vector<float> stereo = {1, 10, 2, 20, 3, 30, 4, 40};
    FoldIntoLoop(&stereo, 2, 3);
    EXPECT_EQ(stereo, (std::vector<float>{5, 50, 2, 20, 3, 30}));
    std::vector<float> shortOne = {1, 2};
    FoldIntoLoop(&shortOne, 1, 4);
    EXPECT_EQ(shortOne, (std::vector<float>{1, 2, 0, 0}));
}

// A quiet sine with one loud burst at `at`, as a stereo pair of equal channels.
std::vector<float> SineWithBurst(size_t frames, size_t at, size_t length) {
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float amplitude = (i >= at && i < at + length) ? 2.0f : 0.5f;
        s[2 * i] = s[2 * i + 1] = amplitude * float(std::sin(0.05 * double(i)));
    }
    return s;
}

// The largest change of gain from one frame to the next, where the signal is loud enough to
// read the gain from it.
float MaxGainStep(const std::vector<float>& original, const std::vector<float>& limited) {
    float step = 0;
    for (size_t i = 2; i < original.size(); i += 2) {
        if (std::fabs(original[i]) < 0.2f || std::fabs(original[i - 2]) < 0.2f) continue;
        step = std::max(step, std::fabs(limited[i] / original[i] - limited[i - 2] / original[i - 2]));
    }
    return step;
}

TEST(Shaping, TheLimiterHoldsTheCeilingWithASmoothGain) {
    const size_t frames = 40000, attack = 200, release = 2000;
    const std::vector<float> original = SineWithBurst(frames, 10000, 300);
    std::vector<float> limited = original;
    LimitPeaks(&limited, 2, 0.9f, attack, release, false);
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_LE(std::fabs(limited[2 * i]), 0.9f) << i;
        ASSERT_EQ(limited[2 * i], limited[2 * i + 1]);  // one gain for both channels
    }
    EXPECT_LT(MaxGainStep(original, limited), 0.01f);  // ramps, no jumps
    // Well before the burst and long after it nothing changes.
    for (size_t i = 0; i < 9000; ++i) ASSERT_EQ(limited[2 * i], original[2 * i]) << i;
    for (size_t i = 35000; i < frames; ++i) ASSERT_NEAR(limited[2 * i], original[2 * i], 1e-4f) << i;

    std::vector<float> quiet = SineWithBurst(1000, 0, 0);
    const std::vector<float> before = quiet;
    LimitPeaks(&quiet, 2, 0.9f, attack, release, false);
    EXPECT_EQ(quiet, before);
}

TEST(Shaping, ALoopIsLimitedRoundItsJoin) {
    // The burst ends the loop: the gain must already be down when the loop starts again.
    const size_t frames = 20000;
    std::vector<float> loop = SineWithBurst(frames, frames - 300, 300);
    const std::vector<float> original = loop;
    LimitPeaks(&loop, 2, 0.9f, 200, 2000, true);
    const auto gainAt = [&](size_t i) { return loop[2 * i] / original[2 * i]; };
    size_t i = 0;
    while (std::fabs(original[2 * i]) < 0.2f) ++i;
    EXPECT_LT(gainAt(i), 0.95f);  // still recovering from the burst at the end
    for (size_t k = 0; k < frames; ++k) ASSERT_LE(std::fabs(loop[2 * k]), 0.9f) << k;
}

TEST(Shaping, TailsAreCutWhereTheyFallSilentAndFadedOut) {
    std::vector<float> s = {0.5f, 0.5f, 0.5f, 0.5f, 0.001f, 0.0f, 0.0f};
    TrimTail(&s, 1, 0.01f, 2);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], 0.5f);
    EXPECT_EQ(s[3], 0.0f);  // the last frame of the fade is silent
    EXPECT_LT(s[2], 0.5f);
    std::vector<int16_t> pcm = ToPcm16({1.5f, -1.5f, 0.5f, -0.25f});
    EXPECT_EQ(pcm, (std::vector<int16_t>{32767, -32767, 16384, -8192}));
}

}  // namespace
}  // namespace sound
