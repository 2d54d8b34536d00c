/*
 * Pulls audio out of the mixer by hand and compares the samples. A voice is created from PCM data
 * or a stream, started with Play, and moves forward only when Mix is called, so nothing here
 * depends on real time or a sound device. Output is interleaved 16-bit stereo: frame f has its
 * left sample at f * 2 and its right one after it. Most tests feed a ramp, whose sample values
 * tell which source frame was played.
 */
#include "devices/mixer/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::AudioMixer;
using platform::AudioPcm;
using platform::AudioPcmPtr;

// The default rate matches the mixer's output, so one source frame gives one output frame.
AudioPcmPtr Mono16(const std::vector<int16_t>& samples, int rate = 44100) {
    auto pcm = std::make_shared<AudioPcm>();
    pcm->channels = 1;
    pcm->rate = rate;
    pcm->bits = 16;
    for (int16_t s : samples) {
        // Samples are stored low byte first. Going through uint16_t makes the shift of a negative
        // sample bring in zeros rather than sign bits.
        pcm->bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
        pcm->bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return pcm;
}

std::vector<int16_t> Ramp(int frames, int scale = 100) {
    std::vector<int16_t> v;
    // The product has to fit in 16 bits: at the default scale of 100 a ramp may have at most 328
    // frames.
    for (int i = 0; i < frames; ++i) v.push_back(int16_t(i * scale));
    return v;
}

// Mixes the next frames and returns them; two samples per frame are reserved. Each call continues
// where the last one ended, so successive pulls form one stream.
std::vector<int16_t> Pull(AudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

// Volume and pan are in hundredths of a decibel, and a side's gain is 10^(value/2000). Pan only
// lowers the side turned away from, and it multiplies with the volume: with both at -2000, left is
// 10000 * 0.1 = 1000 and right is 10000 * 0.1 * 0.1 = 100. At -10000 the side is fully silent.
struct LevelCase {
    int32_t volume;
    int32_t pan;
    int expectedLeft;
    int expectedRight;
};

TEST(AudioMixer, VolumeAndPanGiveTheExpectedAmplitudes) {
    const LevelCase cases[] = {
        {0, 0, 10000, 10000},
        {-600, 0, 5012, 5012},           // 10^(-600/2000)
        {-2000, 0, 1000, 1000},
        {-10000, 0, 0, 0},
        {0, -10000, 10000, 0},           // hard left
        {0, 10000, 0, 10000},            // hard right
        {0, 2000, 1000, 10000},          // right: left side 20 dB down
        {0, -600, 10000, 5012},
        {-2000, -2000, 1000, 100},
    };
    for (const LevelCase& c : cases) {
        AudioMixer mixer;
        auto voice = mixer.CreateVoice(Mono16(std::vector<int16_t>(64, 10000)));
        ASSERT_TRUE(voice);
        ASSERT_TRUE(voice->SetVolume(c.volume));
        ASSERT_TRUE(voice->SetPan(c.pan));
        voice->Play(false);
        auto out = Pull(mixer, 32);
        for (size_t f = 0; f < 32; ++f) {
            // A tolerance of 1 allows for rounding of the scaled sample.
            EXPECT_NEAR(out[f * 2], c.expectedLeft, 1) << c.volume << " " << c.pan;
            EXPECT_NEAR(out[f * 2 + 1], c.expectedRight, 1) << c.volume << " " << c.pan;
        }
    }
}

TEST(AudioMixer, StereoEightBitAndMasterGain) {
    AudioMixer mixer;
    auto pcm = std::make_shared<AudioPcm>();
    pcm->channels = 2;
    pcm->rate = 44100;
    pcm->bits = 8;
    // 8-bit samples are unsigned with silence at 128, so 128 + 64 becomes 64 * 256 in 16 bits. The
    // two frames are equal, so the looping voice gives the same level at any position.
    pcm->bytes = {128 + 64, 128 - 32, 128 + 64, 128 - 32};
    auto voice = mixer.CreateVoice(pcm);
    voice->Play(true);
    auto out = Pull(mixer, 4);
    EXPECT_EQ(out[0], 64 * 256);
    EXPECT_EQ(out[1], -32 * 256);
    mixer.SetMasterGain(0.5);
    out = Pull(mixer, 2);
    EXPECT_EQ(out[0], 32 * 256);
    EXPECT_EQ(out[1], -16 * 256);
}

TEST(AudioMixer, OneShotEndsByItselfAndLoopWraps) {
    AudioMixer mixer;
    auto once = mixer.CreateVoice(Mono16(Ramp(100)));
    once->Play(false);
    auto out = Pull(mixer, 150);
    for (int f = 0; f < 100; ++f) ASSERT_EQ(out[f * 2], f * 100) << f;
    for (int f = 100; f < 150; ++f) ASSERT_EQ(out[f * 2], 0) << f;
    EXPECT_FALSE(once->IsPlaying());

    // The first voice has ended by now, so it adds nothing to what this one is checked against.
    auto loop = mixer.CreateVoice(Mono16(Ramp(100)));
    loop->Play(true);
    out = Pull(mixer, 250);
    for (int f = 0; f < 250; ++f) ASSERT_EQ(out[f * 2], (f % 100) * 100) << f;
    EXPECT_TRUE(loop->IsPlaying());
}

TEST(AudioMixer, LoopStartSkipsTheIntroOnWrap) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice(Mono16(Ramp(10)));
    // The loop start counts frames. The first pass plays all 10, and each wrap then returns to
    // frame 6, so 18 frames are 10 + 4 + 4.
    ASSERT_TRUE(voice->SetLoopStart(6));
    voice->Play(true);
    auto out = Pull(mixer, 18);
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9};
    for (int f = 0; f < 18; ++f) EXPECT_EQ(out[f * 2], expected[f] * 100) << f;
}

TEST(AudioMixer, StopKeepsThePosition) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice(Mono16(Ramp(100)));
    voice->Play(false);
    Pull(mixer, 30);
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    // 30 frames of 16-bit mono are 60 bytes. Playing again resumes at frame 30, whose ramp value
    // is 3000.
    EXPECT_EQ(voice->Position(), 60u);  // bytes
    auto silent = Pull(mixer, 10);
    EXPECT_EQ(silent[0], 0);
    voice->Play(false);
    auto out = Pull(mixer, 5);
    EXPECT_EQ(out[0], 3000);
    ASSERT_TRUE(voice->SetPosition(0));
    out = Pull(mixer, 1);
    EXPECT_EQ(out[0], 0);
}

TEST(AudioMixer, FrequencyChangesTheStep) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice(Mono16(Ramp(100)));
    // Twice the output rate steps two source frames per output frame, so 100 frames last for 50.
    ASSERT_TRUE(voice->SetFrequency(88200));
    voice->Play(false);
    auto out = Pull(mixer, 60);
    for (int f = 0; f < 50; ++f) ASSERT_EQ(out[f * 2], f * 200) << f;
    EXPECT_EQ(out[50 * 2], 0);
    EXPECT_FALSE(voice->IsPlaying());

    // Half speed interpolates between neighbours.
    auto slow = mixer.CreateVoice(Mono16(Ramp(100)));
    ASSERT_TRUE(slow->SetFrequency(22050));
    slow->Play(false);
    out = Pull(mixer, 6);
    const int expected[] = {0, 50, 100, 150, 200, 250};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(out[f * 2], expected[f]);
}

TEST(AudioMixer, RefusesOutOfRangeSettings) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice(Mono16(Ramp(10)));
    EXPECT_FALSE(voice->SetVolume(1));
    EXPECT_FALSE(voice->SetVolume(-10001));
    EXPECT_FALSE(voice->SetPan(10001));
    EXPECT_FALSE(voice->SetPan(-10001));
    EXPECT_FALSE(voice->SetFrequency(99));
    EXPECT_FALSE(voice->SetFrequency(100001));
    EXPECT_TRUE(voice->SetFrequency(100));
    EXPECT_TRUE(voice->SetFrequency(100000));
    // A refused call must leave the earlier setting in place. The frequency limits 100 and 100000
    // are themselves accepted.
    EXPECT_EQ(voice->Volume(), 0);
    EXPECT_EQ(voice->Pan(), 0);

    auto bad = std::make_shared<AudioPcm>();
    bad->channels = 3;
    // The bytes are there so that the three channels, not missing data, are the reason for the
    // refusal.
    bad->bytes.resize(12);
    EXPECT_FALSE(mixer.CreateVoice(bad));
    EXPECT_FALSE(mixer.CreateVoice(std::make_shared<AudioPcm>()));  // no frames
}

TEST(AudioMixer, VoiceKeepsItsDataAfterTheOwnerLetsGo) {
    AudioMixer mixer;
    auto pcm = Mono16(std::vector<int16_t>(50, 1234));
    // A weak pointer watches the data without owning it: the voice alone keeps it alive after
    // pcm.reset(). Dropping the voice must free it, so the mixer may not hold a lasting reference
    // of its own.
    std::weak_ptr<const AudioPcm> watch = pcm;
    auto voice = mixer.CreateVoice(pcm);
    pcm.reset();
    voice->Play(false);
    auto out = Pull(mixer, 10);
    EXPECT_EQ(out[0], 1234);
    EXPECT_FALSE(watch.expired());
    voice.reset();
    EXPECT_TRUE(watch.expired());
    out = Pull(mixer, 10);
    EXPECT_EQ(out[0], 0);
}

// A stereo source of a fixed length whose right channel is the negated left, which would expose
// swapped channels. The values stay within 16 bits up to 3276 frames.
class RampStream : public platform::AudioStreamSource {
public:
    explicit RampStream(int frames) : mFrames(frames) {}
    int Channels() const override { return 2; }
    int Rate() const override { return 44100; }
    // Returns fewer frames than asked for once the end is reached, and 0 from then on until Seek
    // moves back.
    size_t Read(int16_t* out, size_t frames) override {
        size_t n = 0;
        for (; n < frames && mAt < mFrames; ++n, ++mAt) {
            out[n * 2] = int16_t(mAt * 10);
            out[n * 2 + 1] = int16_t(-mAt * 10);
        }
        return n;
    }
    bool Seek(uint64_t frame) override {
        // The position just past the last frame is allowed; a Read from there gives 0 frames.
        if (frame > uint64_t(mFrames)) return false;
        mAt = int(frame);
        return true;
    }

private:
    int mFrames;
    int mAt = 0;
};

TEST(AudioMixer, StreamVoicePlaysLoopsAndSeeks) {
    AudioMixer mixer;
    auto voice = mixer.CreateStreamVoice(std::make_shared<RampStream>(3000));
    ASSERT_TRUE(voice);
    voice->Play(true);
    // 7000 frames are two full passes of 3000 and 1000 of a third, so the stream has to be rewound
    // twice.
    auto out = Pull(mixer, 7000);
    for (int f = 0; f < 7000; ++f) {
        ASSERT_EQ(out[f * 2], (f % 3000) * 10) << f;
        ASSERT_EQ(out[f * 2 + 1], -(f % 3000) * 10) << f;
    }
    // For a stream the position counts frames: 2990 gives the value 29900. Play(false) then ends
    // the looping, so 10 frames remain and output frame 15 is silent.
    ASSERT_TRUE(voice->SetPosition(2990));
    voice->Play(false);
    out = Pull(mixer, 20);
    EXPECT_EQ(out[0], 29900);
    EXPECT_EQ(out[2 * 15], 0);
    EXPECT_FALSE(voice->IsPlaying());
}

}  // namespace
