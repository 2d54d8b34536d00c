/*
 * Drives BassMusicInterface through the built-in music library and reads the played music back
 * from a mixer as samples. The library tests wrap that library in an EditedLibrary, which hides or
 * replaces entry points by name, and look at the fatal texts and the calls made. The other tests
 * share a fixture with two known WAV files. Time moves in them by two separate means: Update takes
 * a fade one step on, while Pull takes the playback on by a number of frames.
 */
#include "framework/audio/BassMusicInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "framework/audio/MusicEngine.h"
#include "tests/framework/audio/MusicTestSupport.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sound_files;
using audio::MusicEntryPoint;

using music_test::EditedLibrary;
using music_test::Fatal;

TEST(BassLibrary, MissingLibraryOrEntryPointsAreFatal) {
    auto builtIn = audio::BuiltInBassLibrary(nullptr);
    struct Case {
        std::shared_ptr<audio::MusicLibrary> library;
        std::string text;
    };
    // The first case reports the library itself as not found; the others hide single names. With
    // two required names gone only BASS_Init is reported. The two volume functions are hidden
    // together, as that message is for having neither.
    const Case cases[] = {
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{}, std::map<std::string, MusicEntryPoint>{}, false),
         "Can't find bass.dll."},
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{"BASS_ChannelPause"}),
         "BASS_ChannelPause function not found in bass.dll"},
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{"BASS_ErrorGetCode", "BASS_Init"}),
         "BASS_Init function not found in bass.dll"},
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{"BASS_SetGlobalVolumes", "BASS_SetVolume"}),
         "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll"},
    };
    for (const Case& c : cases) {
        Fatal fatal;
        audio::BassMusicInterface music(nullptr, c.library, fatal.Hook());
        ASSERT_EQ(fatal.texts.size(), 1u);
        EXPECT_EQ(fatal.texts[0], c.text);
        // The hook returns instead of ending the program, so the constructor finishes and the
        // object has to bear calls without a usable library.
        EXPECT_FALSE(music.LoadMusic(1, "anything.ogg"));
        music.Update();
    }
    // Optional names may be missing.
    Fatal fatal;
    audio::BassMusicInterface music(
        nullptr, std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{"BASS_PluginLoad", "BASS_GetConfig"}),
        fatal.Hook());
    EXPECT_TRUE(fatal.texts.empty());
    EXPECT_TRUE(music.IsVersion2());
}

// A version-1 library: no BASS_SetConfig, the older BASS_Init form.
std::vector<std::string> gOldCalls;
// Entry points go through reinterpret_cast, so the compiler doesn't check this signature; it must
// match the form the interface calls for version 1.
int32_t OldInit(int32_t device, uint32_t freq, uint32_t, void*) {
    gOldCalls.push_back("init " + std::to_string(device) + " " + std::to_string(freq));
    return 1;
}
int32_t OldGlobalVolumes(int32_t music, int32_t sample, int32_t stream) {
    gOldCalls.push_back("volumes " + std::to_string(music) + " " + std::to_string(sample) + " " + std::to_string(stream));
    return 1;
}

TEST(BassLibrary, WithoutSetConfigTheLibraryIsVersionOne) {
    gOldCalls.clear();
    Fatal fatal;
    auto library = std::make_shared<EditedLibrary>(
        audio::BuiltInBassLibrary(nullptr), std::set<std::string>{"BASS_SetConfig"},
        std::map<std::string, MusicEntryPoint>{{"BASS_Init", reinterpret_cast<MusicEntryPoint>(&OldInit)},
                                               {"BASS_SetGlobalVolumes", reinterpret_cast<MusicEntryPoint>(&OldGlobalVolumes)}});
    {
        audio::BassMusicInterface music(nullptr, library, fatal.Hook());
        EXPECT_FALSE(music.IsVersion2());
        music.SetVolume(0.5);
    }
    EXPECT_TRUE(fatal.texts.empty());
    // The interface is destroyed by now, so the list covers its whole life: one init at 44100 Hz,
    // then one volume call with the same figure for all three groups.
    EXPECT_EQ(gOldCalls, (std::vector<std::string>{"init -1 44100", "volumes 20 20 20"}));
}

// Counts the frees of streams, passing them on to the engine.
int gStreamFrees = 0;
audio::bass::ChannelOp gRealStreamFree = nullptr;
// Has to be a plain function, as an entry point can't carry captured state; hence the globals,
// which SetUp fills before a stream can be freed.
int32_t CountingStreamFree(uint32_t handle) {
    ++gStreamFrees;
    return gRealStreamFree(handle);
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        mMixer = std::make_shared<platform::AudioMixer>();
        auto builtIn = audio::BuiltInBassLibrary(mMixer);
        // Looked up in the unedited library: taken from the edited one, this would be
        // CountingStreamFree itself, calling itself without end.
        gRealStreamFree = reinterpret_cast<audio::bass::ChannelOp>(builtIn->Find("BASS_StreamFree"));
        gStreamFrees = 0;
        auto library = std::make_shared<EditedLibrary>(
            builtIn, std::set<std::string>{},
            std::map<std::string, MusicEntryPoint>{{"BASS_StreamFree", reinterpret_cast<MusicEntryPoint>(&CountingStreamFree)}});
        mMusic = std::make_unique<audio::BassMusicInterface>(nullptr, library, mFatal.Hook());
        ASSERT_TRUE(mFatal.texts.empty());
        WavLayout layout;
        // One frame of the file is then one frame of the mix, which lets the tests read a position
        // off a ramp sample.
        layout.rate = 44100;
        mRamp = mDir.WriteFile("music/ramp.wav", Wav(Samples16(music_test::RampSamples()), layout));
        mLevel = mDir.WriteFile("music/level.wav", Wav(Samples16(music_test::LevelSamples()), layout));
    }
    // Ends the music while the mixer and the files it plays from still exist.
    void TearDown() override { mMusic.reset(); }
    std::vector<int16_t> Pull(size_t frames) { return music_test::Pull(*mMixer, frames); }
    // Gives a snapshot, so it has to be taken again after each Update.
    audio::BassMusicInfo Song(int id) {
        audio::BassMusicInfo info;
        EXPECT_TRUE(mMusic->GetSong(id, info));
        return info;
    }

    testing_support::TempDir mDir;
    std::shared_ptr<platform::AudioMixer> mMixer;
    Fatal mFatal;
    std::unique_ptr<audio::BassMusicInterface> mMusic;
    std::string mRamp, mLevel;
};

TEST_F(MusicTest, FadeInReachesTheCapAfterAHundredUpdatesAndStops) {
    ASSERT_TRUE(mMusic->LoadMusic(1, mLevel));
    mMusic->FadeIn(1, 0, 0.01, false);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    for (int k = 1; k < 100; ++k) {
        mMusic->Update();
        // A sum of rounded steps of 0.01 needs a tolerance; the hundredth update doesn't, as it
        // lands on the cap itself.
        ASSERT_NEAR(Song(1).volume, 0.01 * k, 1e-9) << k;
        ASSERT_EQ(Song(1).volumeStep, 0.01) << k;
    }
    mMusic->Update();
    EXPECT_EQ(Song(1).volume, 1.0);
    EXPECT_EQ(Song(1).volumeStep, 0.0);
    mMusic->Update();
    EXPECT_EQ(Song(1).volume, 1.0);
    EXPECT_NEAR(Pull(4)[0], 10000, 2);
    mMusic->SetSongVolume(1, 0.5);
    EXPECT_NEAR(Pull(4)[0], 5000, 2);
    mMusic->SetVolume(0.5);  // the global music volume scales it again
    EXPECT_NEAR(Pull(4)[0], 2500, 2);
}

TEST_F(MusicTest, FadeOutStopsWhereTheVolumeWouldFallBelowZero) {
    ASSERT_TRUE(mMusic->LoadMusic(1, mLevel));
    mMusic->PlayMusic(1, 0, false);
    EXPECT_EQ(Song(1).volume, 1.0);
    mMusic->FadeOut(1, true, 0.25);
    const double expected[] = {0.75, 0.5, 0.25, 0.0};
    for (double v : expected) {
        mMusic->Update();
        EXPECT_EQ(Song(1).volume, v);
        EXPECT_TRUE(mMusic->IsPlaying(1));
    }
    // The fourth update reached exactly 0 and the song still played. Only this fifth one, which
    // would give -0.25, holds the volume at 0, clears the step and stops the song.
    mMusic->Update();
    EXPECT_EQ(Song(1).volume, 0.0);
    EXPECT_EQ(Song(1).volumeStep, 0.0);
    EXPECT_FALSE(mMusic->IsPlaying(1));

    // At volume 0 a fade-out changes nothing but the flag.
    mMusic->FadeOut(1, false, 0.1);
    EXPECT_EQ(Song(1).volumeStep, 0.0);
    EXPECT_FALSE(Song(1).stopWhenFaded);
}

TEST_F(MusicTest, FadeOutAllFadesEverySong) {
    ASSERT_TRUE(mMusic->LoadMusic(1, mLevel));
    ASSERT_TRUE(mMusic->LoadMusic(2, mRamp));
    mMusic->PlayMusic(1, 0, false);
    mMusic->FadeOutAll(true, 0.5);
    EXPECT_EQ(Song(1).volumeStep, -0.5);
    EXPECT_EQ(Song(2).volumeStep, -0.5);  // whatever its volume
    mMusic->Update();
    EXPECT_EQ(Song(1).volume, 0.5);
    EXPECT_FALSE(mMusic->IsPlaying(2));
}

TEST_F(MusicTest, StreamOffsetsContinueRestartOrSeek) {
    ASSERT_TRUE(mMusic->LoadMusic(3, mRamp));
    mMusic->PlayMusic(3, 0, true);
    // The ramp's samples equal their frame numbers, so after these 100 frames a song that
    // continues gives 100 next.
    EXPECT_EQ(Pull(100)[0], 0);
    mMusic->PlayMusic(3, -1, true);  // continues
    EXPECT_NEAR(Pull(1)[0], 100, 2);
    mMusic->PlayMusic(3, 0, true);  // restarts
    EXPECT_EQ(Pull(1)[0], 0);
    mMusic->PlayMusic(3, 5000, true);  // byte 5000: frame 2500
    EXPECT_EQ(Pull(1)[0], 2500);
    mMusic->PauseMusic(3);
    EXPECT_FALSE(mMusic->IsPlaying(3));
    mMusic->ResumeMusic(3);
    EXPECT_TRUE(mMusic->IsPlaying(3));
    mMusic->PauseAllMusic();
    EXPECT_FALSE(mMusic->IsPlaying(3));
    mMusic->ResumeAllMusic();
    // Neither pause moved the position: 2500 was the last frame heard, so 2501 follows.
    EXPECT_EQ(Pull(1)[0], 2501);
}

TEST_F(MusicTest, LoadingAnIdTwiceKeepsTheFirstSongAndFreesTheNewOne) {
    ASSERT_TRUE(mMusic->LoadMusic(1, mRamp));
    const uint32_t first = Song(1).stream;
    // Reports success although the new stream is thrown away, which is the one free counted below.
    EXPECT_TRUE(mMusic->LoadMusic(1, mLevel));
    EXPECT_EQ(Song(1).stream, first);
    EXPECT_EQ(gStreamFrees, 1);
    mMusic->PlayMusic(1, 0, false);
    // Plays frames 0 to 9, so the ramp must give 10 next, where the level file would give 10000.
    Pull(10);
    EXPECT_EQ(Pull(1)[0], 10);  // still the ramp
    mMusic->UnloadMusic(1);
    EXPECT_EQ(gStreamFrees, 2);
    audio::BassMusicInfo info;
    EXPECT_FALSE(mMusic->GetSong(1, info));
}

TEST_F(MusicTest, UnknownIdsAndFilesAreIgnored) {
    EXPECT_FALSE(mMusic->LoadMusic(1, (mDir.Path() / "none.ogg").string()));
    EXPECT_FALSE(mMusic->LoadMusic(2, mDir.WriteFile("song.mod", "not a module")));
    EXPECT_FALSE(mMusic->LoadMusic(3, mDir.WriteFile("bad.ogg", "OggS but not really")));
    // The loads above all failed, so no id is known, and these calls must do nothing rather than
    // create or touch a song.
    mMusic->PlayMusic(7, 0, false);
    mMusic->FadeIn(7, 0, 0.1, false);
    mMusic->SetSongMaxVolume(7, 0.3);
    EXPECT_FALSE(mMusic->IsPlaying(7));
    mMusic->UnloadAllMusic();
}

TEST_F(MusicTest, FadesFromTwoThreads) {
    ASSERT_TRUE(mMusic->LoadMusic(1, mLevel));
    ASSERT_TRUE(mMusic->LoadMusic(2, mRamp));
    music_test::FadeFromTwoThreads(*mMusic, *mMixer, [](auto& music) { music.SetSongMaxVolume(1, 0.8); });
    // How the threads interleave isn't fixed, so only the range can be checked.
    const auto song = Song(1);
    EXPECT_GE(song.volume, 0.0);
    EXPECT_LE(song.volume, 1.0);
}

TEST_F(MusicTest, OggMusicIsDecodedAsItPlays) {
    if (std::system("command -v oggenc > /dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc is not installed";
    std::vector<int16_t> wave;
    // 441 Hz at 44100 samples a second is a period of 100 samples, so the crest of 6000 falls
    // right on a sample, number 25 of each period.
    for (int i = 0; i < 44100; ++i) wave.push_back(int16_t(6000 * std::sin(i * 2 * M_PI * 441 / 44100.0)));
    WavLayout layout;
    layout.rate = 44100;
    layout.channels = 1;
    const std::string wav = mDir.WriteFile("tone.wav", Wav(Samples16(wave), layout));
    const std::string ogg = (mDir.Path() / "music/tone.ogg").string();
    ASSERT_EQ(std::system(("oggenc -Q -o '" + ogg + "' '" + wav + "'").c_str()), 0);
    ASSERT_TRUE(mMusic->LoadMusic(4, ogg));
    mMusic->PlayMusic(4, 0, true);
    auto out = Pull(44100 + 100);
    int peak = 0;
    for (size_t f = 0; f < 44100; ++f) peak = std::max(peak, std::abs(int(out[f * 2])));
    EXPECT_NEAR(peak, 6000, 600);
    EXPECT_EQ(out[(44100 + 50) * 2], 0);
    EXPECT_FALSE(mMusic->IsPlaying(4));
}

}  // namespace
