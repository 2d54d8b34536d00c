/*
 * Loads small sound files made on the spot into DSoundManager and checks what the mixer then puts
 * out, sample by sample. A sound goes from its file into a numbered slot and from there to an
 * instance, which plays into the mixer that Pull reads. The fixture makes the manager, mixer and
 * cache folder anew for each of its tests, and swaps the working folder of the process meanwhile.
 * The cache tests compare file times and raw bytes on disk, so the order of writing, setting the
 * time and loading matters in them.
 */
#include "framework/audio/DSoundManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/audio/DSoundInstance.h"
#include "framework/audio/SoundReaders.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sound_files;
namespace fs = std::filesystem;

// Runs in a fresh working folder, as sound names are relative to it; the cache goes into a
// folder of its own.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The working folder belongs to the whole process; it is remembered so that TearDown can
        // leave the temporary folder before that is deleted.
        mOldDir = fs::current_path();
        fs::current_path(mDir.Path());
        fs::create_directories("sounds");
        mMixer = std::make_shared<platform::AudioMixer>();
        audio::SoundManagerOptions options;
        options.cacheFolder = (mDir.Path() / "cache").string();
        mManager = std::make_unique<audio::DSoundManager>(mMixer, options);
    }
    void TearDown() override {
        mManager.reset();
        fs::current_path(mOldDir);
    }
    void Write(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::vector<int16_t> Pull(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        mMixer->Mix(out.data(), frames);
        return out;
    }
    // A 44100 Hz mono sound of a constant level.
    void WriteLevel(const std::string& name, int16_t level, int frames = 4410) {
        WavLayout layout;
        layout.rate = 44100;
        Write(name + ".wav", Wav(Samples16(std::vector<int16_t>(frames, level)), layout));
    }

    testing_support::TempDir mDir;
    fs::path mOldDir;
    std::shared_ptr<platform::AudioMixer> mMixer;
    std::unique_ptr<audio::DSoundManager> mManager;
};

TEST_F(SoundManagerTest, Ids255WorksAnd256IsRefusedEverywhere) {
    WriteLevel("sounds/a", 1000);
    EXPECT_TRUE(mManager->LoadSoundIntoSlot(255, "sounds/a"));
    EXPECT_TRUE(mManager->SetBaseVolume(255, 0.5));
    EXPECT_TRUE(mManager->SetBasePan(255, 100));
    EXPECT_NE(mManager->GetSoundInstance(255), nullptr);
    EXPECT_TRUE(mManager->LoadSoundIntoSlot(0, "sounds/a"));  // 0 is a slot like any other
    EXPECT_EQ(mManager->GetNumSounds(), 2);

    // The two ids just outside the range 0 to 255. The calls must refuse them without touching a
    // slot, so the count below is still 2.
    for (int id : {256, -1}) {
        EXPECT_FALSE(mManager->LoadSoundIntoSlot(id, "sounds/a"));
        EXPECT_FALSE(mManager->SetBaseVolume(id, 0.5));
        EXPECT_FALSE(mManager->SetBasePan(id, 100));
        EXPECT_EQ(mManager->GetSoundInstance(id), nullptr);
        mManager->ReleaseSound(id);
    }
    EXPECT_EQ(mManager->GetNumSounds(), 2);
}

TEST_F(SoundManagerTest, SlotsAreFoundByNameAndFreedByRelease) {
    WriteLevel("sounds/a", 1000);
    WriteLevel("sounds/b", 2000);
    EXPECT_EQ(mManager->FindOrLoadSound("sounds/a"), 255);  // the highest free slot
    EXPECT_EQ(mManager->FindOrLoadSound("sounds/b"), 254);
    // Found by name; a second load would have given 253.
    EXPECT_EQ(mManager->FindOrLoadSound("sounds/a"), 255);
    // Searches from the other end: this is the lowest free slot, while FindOrLoadSound filled from
    // the top.
    EXPECT_EQ(mManager->GetFreeSoundId(), 0);
    EXPECT_EQ(mManager->FindOrLoadSound("sounds/missing"), -1);
    mManager->ReleaseSound(255);
    EXPECT_EQ(mManager->GetNumSounds(), 1);
    EXPECT_FALSE(mManager->LoadSoundIntoSlot(3, "sounds/missing"));
    EXPECT_EQ(mManager->SoundData(3), nullptr);
}

TEST_F(SoundManagerTest, InstancePlaysAtItsVolumesAndPan) {
    WriteLevel("sounds/a", 10000);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(7, "sounds/a"));
    mManager->SetBaseVolume(7, 0.5);
    mManager->SetBasePan(7, -2000);
    audio::SoundInstance* instance = mManager->GetSoundInstance(7);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Play(false, false));
    auto out = Pull(4);
    // 0.5 -> -605 hundredths of a decibel; the pan takes the right side 20 dB further down.
    const double gain = std::pow(10.0, -605 / 2000.0);
    // The gain is about 0.498, giving 4983 on the left; 20 dB less is a tenth of that, 498, on the
    // right.
    EXPECT_NEAR(out[0], 10000 * gain, 1);
    EXPECT_NEAR(out[1], 1000 * gain, 1);

    mManager->SetVolume(1.0 / 0.5 / 2);  // effects volume times base volume: 0.5 again
    instance->SetVolume(2.0);            // clamped product 1.0
    // Added to the base pan of -2000 this gives 0, so both sides come out equal.
    instance->SetPan(2000);
    out = Pull(4);
    EXPECT_NEAR(out[0], 10000, 1);
    EXPECT_NEAR(out[1], 10000, 1);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 2.0);
}

TEST_F(SoundManagerTest, TheThirtyThirdInstanceIsRefusedUntilOneIsReleased) {
    WriteLevel("sounds/a", 1000);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/a"));
    std::vector<audio::SoundInstance*> instances;
    for (int i = 0; i < 32; ++i) {
        instances.push_back(mManager->GetSoundInstance(1));
        ASSERT_NE(instances.back(), nullptr);
        // Looping, so that no instance can finish and free its place during the test.
        instances.back()->Play(true, false);
    }
    EXPECT_EQ(mManager->GetSoundInstance(1), nullptr);
    instances[5]->Release();
    EXPECT_NE(mManager->GetSoundInstance(1), nullptr);
    mManager->ReleaseChannels();
    EXPECT_NE(mManager->GetSoundInstance(1), nullptr);
}

TEST_F(SoundManagerTest, AutoReleaseReclaimsAFinishedOneShotButNeverALoop) {
    WriteLevel("sounds/a", 1000, 100);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/a"));
    audio::SoundInstance* once = mManager->GetSoundInstance(1);
    audio::SoundInstance* loop = mManager->GetSoundInstance(1);
    once->Play(false, true);
    loop->Play(true, true);
    EXPECT_FALSE(once->IsReleased());
    // Twice the 100 frames of the sound: the one-shot has run out, the loop has started over.
    Pull(200);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(once->IsReleased());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(loop->IsReleased());

    // Stopping everything keeps the auto-release flags.
    mManager->StopAllSounds();
    EXPECT_FALSE(loop->IsPlaying());
    // The flag was set all along; only the looping kept the instance from being reclaimed.
    EXPECT_TRUE(loop->IsReleased());
}

TEST_F(SoundManagerTest, PitchStepsAreSemitonesWithinTheFrequencyRange) {
    WavLayout layout;
    layout.rate = 22050;
    Write("sounds/p.wav", Wav(Samples16(std::vector<int16_t>(100, 1)), layout));
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(2, "sounds/p"));
    auto* instance = static_cast<audio::DSoundInstance*>(mManager->GetSoundInstance(2));
    EXPECT_EQ(instance->Frequency(), 22050u);
    // A step is a factor of 2^(1/12) on the sound's own rate, not on the current one: +12 doubles
    // 22050, and -12 after it gives half of 22050 rather than 22050 again.
    instance->AdjustPitch(12);
    EXPECT_EQ(instance->Frequency(), 44100u);
    instance->AdjustPitch(-12);  // a hair below 11025, truncated
    EXPECT_EQ(instance->Frequency(), 11024u);
    instance->AdjustPitch(40);  // about 220000 Hz
    EXPECT_EQ(instance->Frequency(), 100000u);
    // 22050 * 2^(-200/12) is about 0.2 Hz, so the lower limit of 100 applies.
    instance->AdjustPitch(-200);
    EXPECT_EQ(instance->Frequency(), 100u);
}

TEST_F(SoundManagerTest, APlayingInstanceKeepsItsSoundAfterTheSlotIsReleased) {
    WriteLevel("sounds/a", 3000);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/a"));
    auto* instance = mManager->GetSoundInstance(1);
    instance->Play(false, true);
    // Both releases empty the slots only; the instance must hold on to the sample data itself, or
    // the mixer would have nothing valid to read.
    mManager->ReleaseSound(1);
    mManager->ReleaseSounds();
    EXPECT_EQ(Pull(4)[0], 3000);
}

TEST_F(SoundManagerTest, SilentManagerReportsSuccessAndPlaysNothing) {
    WriteLevel("sounds/a", 3000);
    audio::DSoundManager silent(nullptr);
    EXPECT_FALSE(silent.Initialized());
    EXPECT_TRUE(silent.LoadSoundIntoSlot(4, "sounds/a"));
    // Even a missing file counts as loaded, so a caller that checks its loads goes on; nothing is
    // stored, as the count of 0 shows.
    EXPECT_TRUE(silent.LoadSoundIntoSlot(5, "sounds/nothing"));
    EXPECT_EQ(silent.GetNumSounds(), 0);
    audio::SoundInstance* instance = silent.GetSoundInstance(4);
    // Callers still get an object to work with; it is Play that tells them, by returning false,
    // that nothing sounds.
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    silent.SetMasterVolume(0.25);
    EXPECT_DOUBLE_EQ(silent.GetMasterVolume(), 0.25);
}

TEST_F(SoundManagerTest, MasterVolumeIsAGainOnTheMix) {
    WriteLevel("sounds/a", 8000);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/a"));
    mManager->GetSoundInstance(1)->Play(false, true);
    // Set after Play, so it must act on a sound already running: 8000 * 0.25 = 2000.
    mManager->SetMasterVolume(0.25);
    EXPECT_DOUBLE_EQ(mManager->GetMasterVolume(), 0.25);
    EXPECT_EQ(Pull(2)[0], 2000);
}

// The cache: decoded once, then read back while the source keeps its time; a newer source
// is decoded and cached again.
TEST_F(SoundManagerTest, DecodedSoundsAreCachedUntilTheSourceChanges) {
    Write("sounds/hit.au", Au(std::string(100, '\x80'), 1));  // 31616 everywhere
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds\\hit"));
    const std::string cache = mManager->CachePathOf("sounds\\hit");
    // The backslash becomes a folder separator, and the extension is .wav although the source is
    // .au.
    ASSERT_EQ(cache, (mDir.Path() / "cache/sounds/hit.wav").string());
    ASSERT_TRUE(fs::exists(cache));
    const auto firstCacheTime = fs::last_write_time(cache);

    // The stored bytes are scrambled, the loaded ones are not.
    std::ifstream in(cache, std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find("sounds\\hit.au"), std::string::npos);
    // 31616 is 0x7B80, low byte first 80 7B; two such samples in a row would show unscrambled
    // data.
    EXPECT_EQ(stored.find(std::string("\x80\x7b\x80\x7b", 4)), std::string::npos);
    EXPECT_EQ(mManager->SoundData(1)->bytes[0], 0x80);
    EXPECT_EQ(mManager->SoundData(1)->bytes[1], 0x7B);

    // Same source time, other contents: the cache is what loads.
    const auto sourceTime = fs::last_write_time("sounds/hit.au");
    Write("sounds/hit.au", Au(std::string(100, '\xff'), 1));  // silence
    // Writing gave the file a new time, which alone would make the cache stale; the old one is put
    // back so that only the contents differ.
    fs::last_write_time("sounds/hit.au", sourceTime);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(2, "sounds\\hit"));
    EXPECT_EQ(mManager->SoundData(2)->bytes[1], 0x7B);
    EXPECT_EQ(fs::last_write_time(cache), firstCacheTime);

    // A newer source makes it stale: decoded and written again.
    fs::last_write_time("sounds/hit.au", sourceTime + std::chrono::seconds(5));
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(3, "sounds\\hit"));
    EXPECT_EQ(mManager->SoundData(3)->bytes[1], 0x00);
    audio::DSoundManager fresh(mMixer);
    // Reads the cache file itself through another manager: the new contents must have reached the
    // disk, and the scrambling must be undone here as well.
    ASSERT_TRUE(fresh.LoadWavSound(0, cache));
    EXPECT_EQ(fresh.SoundData(0)->bytes[1], 0x00);
}

TEST_F(SoundManagerTest, PlainWavAbsoluteAndClimbingNamesAreNotCached) {
    WriteLevel("sounds/plain", 100);
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/plain"));
    // A plain WAV has nothing to decode, so no copy is stored.
    EXPECT_FALSE(fs::exists(mManager->CachePathOf("sounds/plain")));

    Write("abs.au", Au(std::string(10, '\x80'), 1));
    const std::string absolute = (mDir.Path() / "abs").string();
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(2, absolute));
    EXPECT_EQ(mManager->CachePathOf(absolute), "");
    EXPECT_EQ(mManager->CachePathOf("..\\..\\escape"), "");
    // This name would stay inside the cache folder, but it gets no path either.
    EXPECT_EQ(mManager->CachePathOf("a\\..\\b"), "");
    EXPECT_FALSE(fs::exists(mDir.Path() / "cache" / "abs.wav"));
}

TEST_F(SoundManagerTest, ACorruptCacheFallsBackToTheSource) {
    Write("sounds/hit.au", Au(std::string(10, '\x80'), 1));
    const std::string cache = mManager->CachePathOf("sounds/hit");
    // Only the sounds folder exists so far, and an ofstream creates no folders.
    fs::create_directories(fs::path(cache).parent_path());
    Write(cache, "RIFF\x10\0\0\0WAVEjunk");
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/hit"));
    EXPECT_EQ(mManager->SoundData(1)->bytes.size(), 20u);
    // Ten source bytes decode to ten 16-bit samples; a cache written anew holds those 20 bytes and
    // a header, hence more than 20.
    EXPECT_GT(fs::file_size(cache), 20u);
}

TEST(SoundCacheFolder, FollowsXdgCacheHome) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // Copied, as the pointer from getenv may not survive setenv; later on, old only tells whether
    // the variable was set at all.
    std::string saved = old ? old : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CACHE_HOME", "/tmp/xdgcache", 1);
    EXPECT_EQ(audio::SoundCacheFolder("Vorn"), "/tmp/xdgcache/Vorn/cached");
    setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(audio::SoundCacheFolder("Vorn"), "/home/someone/.cache/Vorn/cached");
    setenv("HOME", home.c_str(), 1);
    if (old)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

// Ogg: made with oggenc when it is installed.
TEST_F(SoundManagerTest, OggIsDecodedWhole) {
    if (std::system("command -v oggenc > /dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc is not installed";
    std::vector<int16_t> wave;
    for (int i = 0; i < 22050; ++i) wave.push_back(int16_t(8000 * std::sin(i * 2 * M_PI * 441 / 22050.0)));
    WavLayout layout;
    layout.rate = 22050;
    Write("tone.wav", Wav(Samples16(wave), layout));
    ASSERT_EQ(std::system("oggenc -Q -o sounds/tone.ogg tone.wav"), 0);
    fs::remove("tone.wav");
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(9, "sounds/tone"));
    auto data = mManager->SoundData(9);
    EXPECT_EQ(data->channels, 1);
    EXPECT_EQ(data->rate, 22050);
    EXPECT_EQ(data->Frames(), 22050u);
    int peak = 0;
    // Joins two bytes, the low one first. The cast to int16_t before int restores the sign;
    // without it small negative samples would read as huge peaks.
    for (size_t i = 0; i + 1 < data->bytes.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(data->bytes[i] | (data->bytes[i + 1] << 8)))));
    // Vorbis is lossy, so the peak may be off by a tenth either way.
    EXPECT_NEAR(peak, 8000, 800);
    EXPECT_TRUE(fs::exists(mManager->CachePathOf("sounds/tone")));
}

}  // namespace
