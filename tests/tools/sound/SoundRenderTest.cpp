// Rendering through the SoundFont: the same sounds give the same samples whatever rendered
// before, effects keep their ceiling and loop length, and a score folded into its loop joins
// its start exactly as the score played on past its end would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/MidiTestWriter.h"
#include "tools/sound/EffectRender.h"
#include "tools/sound/Loudness.h"
#include "tools/sound/Shaping.h"
#include "tools/sound/SoundFontSynth.h"

namespace sound {
namespace {

constexpr int kRate = 44100;

class SoundRender : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        dry = SoundFontSynth::Open(VORN_SOUNDFONT, kRate, false, &error).release();
        ASSERT_NE(dry, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete dry;
        dry = nullptr;
    }
    static Effect Parse(const std::string& text) {
        std::vector<Effect> effects;
        content::SourceError error;
        EXPECT_TRUE(ParseEffects(text, "t.sounds", &effects, &error)) << error.Text();
        return effects.empty() ? Effect{} : effects[0];
    }
    static SoundFontSynth* dry;
};
SoundFontSynth* SoundRender::dry = nullptr;

TEST_F(SoundRender, AnEffectGivesTheSameSamplesWhateverRenderedBefore) {
    const Effect bell = Parse("sound data/sound/a.wav\n  notes celesta at 0 step 0.07 for 0.3 : B6 E7\n"
                              "  voice i>a 600>900 at 0.01 for 0.1\n  noise at 0 for 0.05 band 2000:8000\n");
    const Effect other = Parse("sound data/sound/b.wav\n  note trombone Bb3 at 0.013 for 0.21 bend -1\n"
                               "  drum crash-cymbal at 0\n");
    RenderedEffect first, between, again;
    std::string error;
    ASSERT_TRUE(RenderEffect(bell, *dry, EffectLevels{}, &first, &error)) << error;
    ASSERT_TRUE(RenderEffect(other, *dry, EffectLevels{}, &between, &error)) << error;
    ASSERT_TRUE(RenderEffect(bell, *dry, EffectLevels{}, &again, &error)) << error;
    EXPECT_EQ(first.samples, again.samples);
    // Both at the ceiling or the loudness, never above the ceiling.
    for (const RenderedEffect* r : {&first, &between}) {
        EXPECT_LE(r->peak, -1.2 + 1e-6);
        EXPECT_LE(r->loudness, -15.0 + 0.01);
        int16_t peak = 0;
        for (const int16_t s : r->samples) peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
        EXPECT_LE(peak, int16_t(32767 * FromDecibels(-1.0)));
    }
}

TEST_F(SoundRender, ALoopingEffectIsExactlyItsLoopLong) {
    const Effect loop = Parse("sound data/sound/l.wav loop 0.5\n  noise at 0 for 0.6 attack 0.1 release 0.1\n"
                              "  drum low-wood-block at 0.4\n");
    RenderedEffect r;
    std::string error;
    ASSERT_TRUE(RenderEffect(loop, *dry, EffectLevels{}, &r, &error)) << error;
    EXPECT_EQ(r.samples.size(), size_t(kRate / 2));
}

TEST_F(SoundRender, AnEffectTheSoundFontCannotPlayIsAnError) {
    RenderedEffect r;
    std::string error;
    EXPECT_FALSE(RenderEffect(Parse("sound data/sound/x.wav\n  note 77:3 C4 at 0 for 0.1\n"), *dry, EffectLevels{}, &r,
                              &error));
    EXPECT_NE(error.find("no instrument 77:3"), std::string::npos) << error;
}

TEST_F(SoundRender, AFoldedScoreJoinsItsStartAsThePlayingWouldGoOn) {
    using namespace midi_test;
    // Two bars of 4/4 at 150 beats a minute (3.2 s, a whole number of the synthesiser's
    // blocks); the last chord rings across the bar line into the next time round.
    const Track notes = {{0, Bytes({0xC0, 11})},        {0, Bytes({0x90, 60, 100})}, {480, Bytes({0x80, 60, 0})},
                         {0, Bytes({0x90, 64, 90})},    {480, Bytes({0x80, 64, 0})}, {1920, Bytes({0x90, 67, 100})},
                         {0, Bytes({0x90, 72, 100})},   {960, Bytes({0x80, 67, 0})}, {0, Bytes({0x80, 72, 0})},
                         {0, EndOfTrack()}};
    std::string bytes = File({{{0, Tempo(400000)}, {0, Metre(4, 2)}, {3840, EndOfTrack()}}, notes});
    MidiScore score;
    std::string error;
    ASSERT_TRUE(ReadMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &score, &error)) << error;
    ASSERT_NEAR(score.seconds, 3.2, 1e-9);
    const size_t loop = size_t(3.2 * kRate);

    std::vector<float> folded = RenderMessages(*dry, score.events, score.seconds + 3.0);
    FoldIntoLoop(&folded, 2, loop);
    // The score twice in a row: its second time round starts with the first one's ring.
    std::vector<MidiEvent> twice = score.events;
    for (MidiEvent e : score.events) {
        e.seconds += score.seconds;
        twice.push_back(e);
    }
    const std::vector<float> played = RenderMessages(*dry, twice, 2 * score.seconds);
    double difference = 0, level = 0;
    for (size_t i = 0; i < 2 * loop; ++i) {
        difference = std::max(difference, double(std::fabs(folded[i] - played[2 * loop + i])));
        level = std::max(level, double(std::fabs(played[2 * loop + i])));
    }
    ASSERT_GT(level, 0.01);
    EXPECT_LT(difference, level * 1e-4);
}

}  // namespace
}  // namespace sound
