/*
 * Drives the FMOD music back-end through the library's entry points and checks fades, looping,
 * caching and failure handling. Most tests run the built-in engine into a mixer and pull decoded
 * frames, while wrapper functions record volume and free calls on their way to it. Module songs go
 * to fake functions, so there the order of calls is what gets compared. The recorders keep their
 * results in globals that outlive a test, so they have to be cleared before use. The sound decoder
 * and the music interface share one engine instance, and the fixture creates the decoder first.
 */
#include "framework/audio/FModMusicInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/audio/FmodEngine.h"
#include "framework/audio/FmodSoundDecoder.h"
#include "tests/framework/audio/MusicTestSupport.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sound_files;
using music_test::EditedLibrary;
using music_test::Entry;
using music_test::Fatal;
namespace fmod = audio::fmod;
namespace fs = std::filesystem;

// The constructor reports one text for a broken library, after which the object stays usable but
// inert: loads return false and fades or updates do nothing. The text count is checked again at
// the end of the loop to show that these calls added no report.
TEST(FmodLibrary, MissingLibraryOrEntryPointsAreFatal) {
    auto builtIn = audio::BuiltInFmodLibrary(nullptr);
    struct Case {
        std::shared_ptr<audio::MusicLibrary> library;
        std::string text;
    };
    // The first case fails in Load, before any lookup; the others load but hide names. In the last
    // set "_FMUSIC_IsPlaying@4" sorts ahead of "_FSOUND_Close@0", yet the second is expected, so
    // the set's own order plays no part.
    const Case cases[] = {
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{},
                                         std::map<std::string, audio::MusicEntryPoint>{}, false),
         "Can't find fmod.dll."},
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{"_FSOUND_Sample_Lock@28"}),
         "\"_FSOUND_Sample_Lock@28\" function not found in fmod.dll"},
        // The first missing one in the table's order is named.
        {std::make_shared<EditedLibrary>(builtIn, std::set<std::string>{"_FMUSIC_IsPlaying@4", "_FSOUND_Close@0"}),
         "\"_FSOUND_Close@0\" function not found in fmod.dll"},
    };
    for (const Case& c : cases) {
        Fatal fatal;
        audio::FModMusicInterface music(c.library, fatal.Hook(), "");
        ASSERT_EQ(fatal.texts, std::vector<std::string>{c.text});
        EXPECT_FALSE(music.LoadSampleMusic(1, "anything", true));
        music.FadeIn(1, 0, 0.1, false);
        music.Update();
        EXPECT_FALSE(music.IsPlaying(1));

        // The sound manager's side fails the same way and leaves MP3 effects off.
        audio::SoundManagerOptions options;
        // A failed load by the music side does not silence this one: it tries the same library
        // again and adds a second text.
        EXPECT_FALSE(audio::EnableFmodSounds(options, nullptr, c.library, fatal.Hook()));
        EXPECT_FALSE(options.mp3Loader);
        EXPECT_EQ(fatal.texts.size(), 2u);
        EXPECT_EQ(fatal.texts[1], c.text);
    }
    // Undecorated names are not the library's.
    class Plain final : public audio::MusicLibrary {
    public:
        explicit Plain(std::shared_ptr<audio::MusicLibrary> inner) : mInner(std::move(inner)) {}
        bool Load() override { return mInner->Load(); }
        // Maps a plain name such as "FSOUND_SetBufferSize" to the inner "_FSOUND_SetBufferSize@4",
        // so an interface that fell back to plain names would find that one and the expected text
        // would change. Needs a non-empty name because of front().
        audio::MusicEntryPoint Find(const std::string& name) override {
            return name.front() == '_' ? nullptr : mInner->Find("_" + name + "@4");
        }

    private:
        std::shared_ptr<audio::MusicLibrary> mInner;
    };
    Fatal fatal;
    audio::FModMusicInterface music(std::make_shared<Plain>(builtIn), fatal.Hook(), "");
    // With every underscored name refused, the name reported is also the first one the interface
    // looks up.
    EXPECT_EQ(fatal.texts, std::vector<std::string>{"\"_FSOUND_SetBufferSize@4\" function not found in fmod.dll"});
}

// Global because library entry points are bare function pointers, with no place to carry captured
// state.
std::vector<std::string> gInitCalls;
fmod::Init gRealInit = nullptr;
fmod::SetBufferSize gRealBufferSize = nullptr;
// Writes the arguments as one line, such as "init 44100 64 2", then forwards them so that the
// engine really starts.
fmod::Bool RecordingInit(int32_t rate, int32_t channels, uint32_t flags) {
    gInitCalls.push_back("init " + std::to_string(rate) + " " + std::to_string(channels) + " " + std::to_string(flags));
    return gRealInit(rate, channels, flags);
}
fmod::Bool RecordingBufferSize(int32_t ms) {
    gInitCalls.push_back("buffer " + std::to_string(ms));
    return gRealBufferSize(ms);
}

TEST(FmodLibrary, TheSoundSideInitialisesAndBothSidesShareOneInstance) {
    auto builtIn = audio::BuiltInFmodLibrary(nullptr);
    // The recorders call through these pointers, so they must be filled before anything
    // initialises the edited library.
    gRealInit = reinterpret_cast<fmod::Init>(builtIn->Find("_FSOUND_Init@12"));
    gRealBufferSize = reinterpret_cast<fmod::SetBufferSize>(builtIn->Find("_FSOUND_SetBufferSize@4"));
    gInitCalls.clear();
    auto library = std::make_shared<EditedLibrary>(
        builtIn, std::set<std::string>{},
        std::map<std::string, audio::MusicEntryPoint>{{"_FSOUND_Init@12", Entry(&RecordingInit)},
                                                      {"_FSOUND_SetBufferSize@4", Entry(&RecordingBufferSize)}});
    // Declared ahead of the decoder and both music interfaces, since the hook holds a pointer to
    // it.
    Fatal fatal;
    {
        auto decoder = audio::FmodSoundDecoder::Create(nullptr, library, fatal.Hook());
        ASSERT_NE(decoder, nullptr);
        // Joins the instance the decoder already brought up: the load count stays at 1 and no
        // second init is recorded.
        audio::FModMusicInterface music(library, fatal.Hook(), "");
        EXPECT_EQ(library->loads, 1);
        // The exact sequence matters, because FMOD takes a buffer size before its init and not
        // after it.
        EXPECT_EQ(gInitCalls, (std::vector<std::string>{"buffer 200", "init 44100 64 2"}));
    }
    // Every reference dropped: the next user loads the library again.
    audio::FModMusicInterface music(library, fatal.Hook(), "");
    EXPECT_EQ(library->loads, 2);
    EXPECT_TRUE(fatal.texts.empty());
}

// Records channel volumes and counts sample frees, passing both on to the engine.
std::vector<std::pair<int32_t, int32_t>> gVolumes;
fmod::ChannelSetInt gRealSetVolume = nullptr;
// Stores calls in order, so a test can ask for a channel's latest volume or check that no call was
// made.
fmod::Bool RecordingSetVolume(int32_t channel, int32_t volume) {
    gVolumes.emplace_back(channel, volume);
    return gRealSetVolume(channel, volume);
}
int gSampleFrees = 0;
fmod::SampleFree gRealFree = nullptr;
// Counts calls rather than successful frees, which lets tests tell whether a rejected or joined
// sample was given back.
void CountingFree(fmod::Sample* sample) {
    ++gSampleFrees;
    gRealFree(sample);
}

class FmodMusicTest : public ::testing::Test {
protected:
    // Order counts here. The real pointers are fetched and the counters reset before the edited
    // library exists, so no recorder runs with a null target or with results left by an earlier
    // test.
    void SetUp() override {
        mMixer = std::make_shared<platform::AudioMixer>();
        auto builtIn = audio::BuiltInFmodLibrary(mMixer);
        gRealSetVolume = reinterpret_cast<fmod::ChannelSetInt>(builtIn->Find("_FSOUND_SetVolume@8"));
        gRealFree = reinterpret_cast<fmod::SampleFree>(builtIn->Find("_FSOUND_Sample_Free@4"));
        gVolumes.clear();
        gSampleFrees = 0;
        auto library = std::make_shared<EditedLibrary>(
            builtIn, std::set<std::string>{},
            std::map<std::string, audio::MusicEntryPoint>{{"_FSOUND_SetVolume@8", Entry(&RecordingSetVolume)},
                                                          {"_FSOUND_Sample_Free@4", Entry(&CountingFree)}});
        // The sound manager's side initialises FMOD first, as in the program.
        mDecoder = audio::FmodSoundDecoder::Create(nullptr, library, mFatal.Hook());
        mCache = (mDir.Path() / "cache").string();
        mMusic = std::make_unique<audio::FModMusicInterface>(library, mFatal.Hook(), mCache);
        ASSERT_TRUE(mFatal.texts.empty());
        // Decoded samples found in the cache (no Ogg source beside them): a constant level and
        // a ramp (sample n is n), mono at 44100 Hz.
        WriteCached("ramp", music_test::RampSamples());
        WriteCached("level", music_test::LevelSamples());
    }
    // Drops both users of the shared engine, so that the next SetUp loads a library again, bound
    // to that test's new mixer instead of this one.
    void TearDown() override {
        mMusic.reset();
        mDecoder.reset();
    }
    // Puts a WAV where the interface looks for the decoded form of Name(stem). With no source to
    // compare against, the file is accepted as it is. The rate can be changed to make parts that
    // do not match.
    void WriteCached(const std::string& stem, const std::vector<int16_t>& samples, uint32_t rate = 44100) {
        WavLayout layout;
        layout.rate = rate;
        mDir.WriteFile("cache/" + stem + ".wav", Wav(Samples16(samples), layout));
    }
    // Gives a path without an extension, as the load calls expect; its last part is what picks the
    // cache file.
    std::string Name(const std::string& stem) const { return (mDir.Path() / "music" / stem).string(); }
    std::vector<int16_t> Pull(size_t frames) { return music_test::Pull(*mMixer, frames); }
    // An unknown id is recorded as a test failure, but the test goes on with a default info.
    audio::FModMusicInfo Song(int id) {
        audio::FModMusicInfo info;
        EXPECT_TRUE(mMusic->GetSong(id, info));
        return info;
    }
    // Searches backwards for the newest entry and gives -1, which is no real volume, if the
    // channel was never set. Tests pass a song id here, relying on song n playing on channel n.
    int32_t LastVolume(int32_t channel) const {
        for (auto it = gVolumes.rbegin(); it != gVolumes.rend(); ++it)
            if (it->first == channel) return it->second;
        return -1;
    }

    testing_support::TempDir mDir;
    std::shared_ptr<platform::AudioMixer> mMixer;
    // Placed before the decoder and the music interface so that it is destroyed after them, as
    // their hooks point to it.
    Fatal mFatal;
    std::shared_ptr<audio::FmodSoundDecoder> mDecoder;
    std::string mCache;
    std::unique_ptr<audio::FModMusicInterface> mMusic;
};

// The loop covers updates 1 to 99. Adding 0.01 a hundred times gives slightly more than 1 in
// doubles, so the hundredth update goes over the cap and must land on exactly 1.0 with the step
// cleared.
TEST_F(FmodMusicTest, FadeInReachesTheCapAfterAHundredUpdatesAndStops) {
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("level"), true));
    mMusic->FadeIn(1, 0, 0.01, false);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    // A fade starts from the song's present volume, which is 0 for one just loaded. FadeIn sends
    // it to the channel at once, without waiting for an update.
    EXPECT_EQ(LastVolume(1), 0);
    double volume = 0;
    for (int k = 1; k < 100; ++k) {
        mMusic->Update();
        // Repeats the same additions as the fade, so rounding errors match and exact comparison
        // works; k * 0.01 would differ in the last bits.
        volume += 0.01;
        ASSERT_EQ(Song(1).volume, volume) << k;
        // The channel volume is master times song volume times 100, cut down to an integer and not
        // rounded.
        ASSERT_EQ(LastVolume(1), int32_t(1.0 * volume * 100)) << k;
        if (k == 50) {
            // One volume step is worth 100 on a level of 10000, so the tolerance allows for a
            // channel volume one step off.
            EXPECT_NEAR(Pull(4)[0], 5000, 101);
        }
    }
    mMusic->Update();
    EXPECT_EQ(Song(1).volume, 1.0);
    EXPECT_EQ(Song(1).volumeStep, 0.0);
    EXPECT_EQ(LastVolume(1), 100);
    const size_t calls = gVolumes.size();
    mMusic->Update();  // nothing left to fade: the channel is not touched
    EXPECT_EQ(gVolumes.size(), calls);
    EXPECT_NEAR(Pull(4)[0], 10000, 2);

    mMusic->SetVolume(0.5);  // the master volume re-applies every song
    EXPECT_EQ(LastVolume(1), 50);
    EXPECT_NEAR(Pull(4)[0], 5000, 2);
    // Both factors now count: 0.5 * 0.5 * 100 is 25, and a quarter of the level 10000 is 2500.
    mMusic->SetSongVolume(1, 0.5);
    EXPECT_EQ(LastVolume(1), 25);
    EXPECT_NEAR(Pull(4)[0], 2500, 2);
}

TEST_F(FmodMusicTest, FadeOutStopsWhereTheVolumeWouldFallBelowZero) {
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("level"), true));
    mMusic->PlayMusic(1, 0, false);
    EXPECT_EQ(Song(1).volume, 1.0);
    EXPECT_EQ(LastVolume(1), 100);
    mMusic->FadeOut(1, true, 0.25);
    // Quarters are exact in binary, so 0.0 is really reached on the fourth update. Zero is not
    // below zero, so the song is still playing there.
    for (double v : {0.75, 0.5, 0.25, 0.0}) {
        mMusic->Update();
        EXPECT_EQ(Song(1).volume, v);
        EXPECT_EQ(LastVolume(1), int32_t(v * 100));
        EXPECT_TRUE(mMusic->IsPlaying(1));
    }
    // The fifth step would give -0.25: the volume is held at 0, the step is cleared and the song
    // stops.
    mMusic->Update();
    EXPECT_EQ(Song(1).volume, 0.0);
    EXPECT_EQ(Song(1).volumeStep, 0.0);
    EXPECT_FALSE(mMusic->IsPlaying(1));

    // Unlike the other back-end, a silent song is faded too: it stops at the next update.
    mMusic->PlayMusic(1, 0, false);
    mMusic->SetSongVolume(1, 0);
    mMusic->FadeOut(1, true, 0.1);
    EXPECT_EQ(Song(1).volumeStep, -0.1);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    // From volume 0 the first step would already reach -0.1, so a single update is enough.
    mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(1));
}

TEST_F(FmodMusicTest, FadeOutAllFadesEverySong) {
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("level"), true));
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, Name("ramp"), true));
    mMusic->PlayMusic(1, 0, false);
    mMusic->PlayMusic(2, 0, false);
    mMusic->FadeOutAll(true, 0.5);
    EXPECT_EQ(Song(1).volumeStep, -0.5);
    EXPECT_EQ(Song(2).volumeStep, -0.5);
    mMusic->Update();
    EXPECT_EQ(LastVolume(1), 50);
    EXPECT_EQ(LastVolume(2), 50);
    // The second update brings both songs from 0.5 to 0, and the third, which would go below,
    // stops them.
    mMusic->Update();
    mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_FALSE(mMusic->IsPlaying(2));
}

TEST_F(FmodMusicTest, SampleTunesLoopWhenRepeatedAndPause) {
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("ramp"), false));
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, Name("ramp"), true));
    mMusic->PlayMusic(1, 0, false);
    // The ramp has 20000 frames, so ten frames past its end are pulled. Output is interleaved
    // stereo, which is why frame n is read at n * 2.
    auto out = Pull(20010);
    EXPECT_EQ(out[19999 * 2], 19999);
    EXPECT_EQ(out[20005 * 2], 0);
    EXPECT_FALSE(mMusic->IsPlaying(1));

    mMusic->PlayMusic(2, 0, true);  // noLoop is not for samples: repeat decides
    out = Pull(20010);
    // Frame 20005 is 5 frames into the second pass. After 20010 frames the play position is 10.
    EXPECT_EQ(out[20005 * 2], 5);
    EXPECT_TRUE(mMusic->IsPlaying(2));
    mMusic->PauseMusic(2);
    // A paused channel gives silence and holds its position, so the first frame after resuming is
    // 10 and not 14.
    EXPECT_EQ(Pull(4)[0], 0);
    mMusic->ResumeMusic(2);
    EXPECT_EQ(Pull(1)[0], 10);
    // Doing nothing here, as the back-end leaves them.
    mMusic->PauseAllMusic();
    mMusic->SetSongMaxVolume(2, 0.1);
    // Frame 11 at full level shows that the song was neither paused nor scaled; a cap of 0.1 would
    // leave about 1.
    EXPECT_EQ(Pull(1)[0], 11);
}

TEST_F(FmodMusicTest, LoadingAnIdTwiceKeepsTheFirstSongAndFreesTheNewOne) {
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("ramp"), false));
    // Success here means the id has a song. The sample just loaded is not needed and is given
    // back, which is the one free counted below.
    EXPECT_TRUE(mMusic->LoadSampleMusic(1, Name("level"), false));
    EXPECT_EQ(gSampleFrees, 1);
    mMusic->PlayMusic(1, 0, false);
    // Moves past the ramp's first frames so that the next one is 10, which neither silence nor the
    // level song could produce.
    Pull(10);
    EXPECT_EQ(Pull(1)[0], 10);  // still the ramp
    // Unloading a song in mid-play both frees its sample and silences its channel.
    mMusic->UnloadMusic(1);
    EXPECT_EQ(gSampleFrees, 2);
    EXPECT_EQ(Pull(1)[0], 0);
    audio::FModMusicInfo info;
    EXPECT_FALSE(mMusic->GetSong(1, info));
}

TEST_F(FmodMusicTest, IntroAndLoopAreJoinedIntoOneLoopingSample) {
    std::vector<int16_t> intro, loop;
    for (int i = 0; i < 100; ++i) intro.push_back(int16_t(i));
    for (int i = 0; i < 50; ++i) loop.push_back(int16_t(1000 + i));
    WriteCached("intro", intro);
    WriteCached("loop", loop);
    // The 100 intro frames and 50 loop frames become one sample of 150, with the loop running over
    // frames 100 to 149.
    ASSERT_TRUE(mMusic->LoadIntroLoopSample(5, Name("intro"), Name("loop"), true));
    EXPECT_EQ(gSampleFrees, 2);  // the two parts
    mMusic->PlayMusic(5, 0, false);
    auto out = Pull(250);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[99 * 2], 99);
    EXPECT_EQ(out[100 * 2], 1000);
    EXPECT_EQ(out[149 * 2], 1049);
    EXPECT_EQ(out[150 * 2], 1000);  // the loop again, not the intro
    // Frame 249 is the end of the third pass: (249 - 100) % 50 is 49, hence 1000 + 49.
    EXPECT_EQ(out[249 * 2], 1049);

    // Parts that do not match, or a missing part: nothing is kept.
    WriteCached("slow", loop, 22050);
    // The rates differ (44100 and 22050), so both loaded parts are released, taking the count from
    // 2 to 4.
    EXPECT_FALSE(mMusic->LoadIntroLoopSample(6, Name("intro"), Name("slow"), true));
    EXPECT_EQ(gSampleFrees, 4);
    // The intro was loaded before the loop turned out to be missing, so one more free is due. With
    // the intro missing, as in the next call, there is nothing to release.
    EXPECT_FALSE(mMusic->LoadIntroLoopSample(6, Name("intro"), Name("missing"), true));
    EXPECT_EQ(gSampleFrees, 5);
    EXPECT_FALSE(mMusic->LoadIntroLoopSample(6, Name("missing"), Name("loop"), true));
    EXPECT_EQ(gSampleFrees, 5);
    audio::FModMusicInfo info;
    EXPECT_FALSE(mMusic->GetSong(6, info));
}

TEST_F(FmodMusicTest, UnknownIdsAndFilesAreIgnored) {
    EXPECT_FALSE(mMusic->LoadMusic(1, mDir.WriteFile("song.mod", "not a module")));  // modules are not read
    EXPECT_FALSE(mMusic->LoadSampleMusic(2, Name("none"), true));
    // Starts like a WAV but has no valid structure, and there is no source from which to decode it
    // again.
    mDir.WriteFile("cache/bad.wav", "RIFF junk");
    EXPECT_FALSE(mMusic->LoadSampleMusic(3, Name("bad"), true));
    mMusic->PlayMusic(7, 0, false);
    mMusic->FadeIn(7, 0, 0.1, false);
    mMusic->SetSongVolume(7, 0.3);
    mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(7));
    // Not one volume call was recorded, so the unknown id never reached a channel.
    EXPECT_TRUE(gVolumes.empty());
    mMusic->UnloadAllMusic();
}

TEST_F(FmodMusicTest, FadesFromTwoThreads) {
    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("level"), true));
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, Name("ramp"), true));
    // The loader thread fades songs 1 and 2 in opposite directions and swaps them on each pass.
    // Where the volume ends depends on timing, so only its range from 0 to 1 can be checked.
    music_test::FadeFromTwoThreads(*mMusic, *mMixer, [](auto& music) { music.SetSongVolume(1, 0.8); });
    const auto song = Song(1);
    EXPECT_GE(song.volume, 0.0);
    EXPECT_LE(song.volume, 1.0);
}

// The decoded-Ogg cache: a plain WAV written once, read back while it is not older than its
// source, and written again when it is unreadable or stale.
TEST_F(FmodMusicTest, DecodedOggMusicIsCachedAsPlainWav) {
    if (std::system("command -v oggenc > /dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc is not installed";
    std::vector<int16_t> wave;
    // One second of a 441 Hz tone, 50 samples to a period.
    for (int i = 0; i < 22050; ++i) wave.push_back(int16_t(6000 * std::sin(i * 2 * M_PI * 441 / 22050.0)));
    WavLayout layout;
    layout.rate = 22050;
    const std::string wav = mDir.WriteFile("tone.wav", Wav(Samples16(wave), layout));
    fs::create_directories(mDir.Path() / "music");
    const std::string ogg = Name("tone") + ".ogg";
    ASSERT_EQ(std::system(("oggenc -Q -o '" + ogg + "' '" + wav + "'").c_str()), 0);

    ASSERT_TRUE(mMusic->LoadSampleMusic(1, Name("tone"), true));
    const std::string cache = mMusic->CachePathOf(Name("tone"));
    ASSERT_EQ(cache, mCache + "/tone.wav");
    std::ifstream in(cache, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header and 22050 mono frames of two bytes, 44144 bytes in total.
    ASSERT_EQ(stored.size(), 44u + 22050 * 2);
    std::string header = "RIFF";
    // The RIFF size leaves out its own eight bytes: 44144 - 8 is 44136. Further down, the byte
    // rate is 22050 * 2 = 44100.
    Put32(header, 22050 * 2 + 36);
    header += "WAVEfmt ";
    Put32(header, 16);
    Put16(header, 1);
    Put16(header, 1);
    Put32(header, 22050);
    Put32(header, 44100);
    Put16(header, 2);
    Put16(header, 16);
    header += "data";
    Put32(header, 22050 * 2);
    EXPECT_EQ(stored.substr(0, 44), header);
    // Samples are rebuilt low byte first, through uint8_t so that a negative char does not spread
    // its sign. Vorbis is lossy, so the peak is only held to within a tenth of 6000.
    int peak = 0;
    for (size_t i = 44; i + 1 < stored.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(stored[i]) | (uint8_t(stored[i + 1]) << 8)))));
    EXPECT_NEAR(peak, 6000, 600);

    // Read back from the cache: a stand-in with the same time is what loads.
    const auto cacheTime = fs::last_write_time(cache);
    WriteCached("tone", std::vector<int16_t>(100, 1234), 22050);
    fs::last_write_time(cache, cacheTime);
    // Takes a new id, because loading id 1 again would keep the song it already has.
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, Name("tone"), true));
    mMusic->PlayMusic(2, 0, false);
    EXPECT_EQ(Pull(1)[0], 1234);

    // A newer source, or an unreadable cache: decoded and written again.
    fs::last_write_time(ogg, cacheTime + std::chrono::seconds(5));
    ASSERT_TRUE(mMusic->LoadSampleMusic(3, Name("tone"), true));
    EXPECT_EQ(fs::file_size(cache), 44u + 22050 * 2);
    mDir.WriteFile("cache/tone.wav", "RIFF\x10\0\0\0WAVEjunk");
    // Later than the source, which is at plus 5 seconds, so age cannot be what causes the new
    // decode; only the unreadable content can.
    fs::last_write_time(cache, cacheTime + std::chrono::seconds(10));
    ASSERT_TRUE(mMusic->LoadSampleMusic(4, Name("tone"), true));
    EXPECT_EQ(fs::file_size(cache), 44u + 22050 * 2);
    // Neither rewrite may leave a file with ".tmp" in its name behind in the cache folder.
    for (const auto& entry : fs::directory_iterator(mCache))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FmodMusicTest, CacheNamesKeepOnlyTheStem) {
    // Backslashes split folders too, on whatever platform the test runs. In the next line the part
    // from the dot on is dropped, which turns "music1.v2" into "music1".
    EXPECT_EQ(mMusic->CachePathOf("data\\sound\\menu"), mCache + "/menu.wav");
    EXPECT_EQ(mMusic->CachePathOf("data/sound/music1.v2"), mCache + "/music1.wav");
    EXPECT_EQ(mMusic->CachePathOf("data/sound/"), "");
    audio::FModMusicInterface uncached(audio::BuiltInFmodLibrary(mMixer), mFatal.Hook(), "");
    EXPECT_EQ(uncached.CachePathOf("menu"), "");
}

// Module calls, recorded: the engine reads no modules.
std::vector<std::string> gModuleCalls;
// Set by hand in the test; the fake play and stop calls do not change it.
bool gModulePlaying = false;
// Its address serves as a non-null module handle. The fakes do not read through it.
int gModuleTag = 0;
fmod::Module* FakeLoadSong(const char*) { return reinterpret_cast<fmod::Module*>(&gModuleTag); }
fmod::Bool FakePlay(fmod::Module*) { return gModuleCalls.push_back("play"), 1; }
fmod::Bool FakeStop(fmod::Module*) { return gModuleCalls.push_back("stop"), 1; }
// The query is recorded as well, so asking once too often would show up in the sequence.
fmod::Bool FakeIsPlaying(fmod::Module*) { return gModuleCalls.push_back("playing?"), gModulePlaying; }
fmod::Bool FakeLooping(fmod::Module*, fmod::Bool v) { return gModuleCalls.push_back("looping " + std::to_string(v)), 1; }
fmod::Bool FakePaused(fmod::Module*, fmod::Bool v) { return gModuleCalls.push_back("paused " + std::to_string(v)), 1; }
fmod::Bool FakeOrder(fmod::Module*, int32_t v) { return gModuleCalls.push_back("order " + std::to_string(v)), 1; }
fmod::Bool FakeVolume(fmod::Module*, int32_t v) { return gModuleCalls.push_back("volume " + std::to_string(v)), 1; }

TEST(FmodModules, FollowTheirCallSequences) {
    gModuleCalls.clear();
    auto library = std::make_shared<EditedLibrary>(
        audio::BuiltInFmodLibrary(nullptr), std::set<std::string>{},
        std::map<std::string, audio::MusicEntryPoint>{
            {"_FMUSIC_LoadSong@4", Entry(&FakeLoadSong)},      {"_FMUSIC_PlaySong@4", Entry(&FakePlay)},
            {"_FMUSIC_StopSong@4", Entry(&FakeStop)},          {"_FMUSIC_IsPlaying@4", Entry(&FakeIsPlaying)},
            {"_FMUSIC_SetLooping@8", Entry(&FakeLooping)},     {"_FMUSIC_SetPaused@8", Entry(&FakePaused)},
            {"_FMUSIC_SetOrder@8", Entry(&FakeOrder)},         {"_FMUSIC_SetMasterVolume@8", Entry(&FakeVolume)}});
    Fatal fatal;
    audio::FModMusicInterface music(library, fatal.Hook(), "");
    ASSERT_TRUE(music.LoadMusic(7, "song.mod"));
    using Calls = std::vector<std::string>;
    // Returns the calls so far and empties the list, so each check sees just those made since the
    // one before.
    auto take = [] { return std::exchange(gModuleCalls, {}); };

    music.PlayMusic(7, 3, true);
    // The start order is sent after play. The last argument shows up as looping 1 when true and,
    // in the fades below, looping 2 when false.
    EXPECT_EQ(take(), (Calls{"volume 100", "looping 1", "play", "order 3"}));
    gModulePlaying = true;
    music.FadeIn(7, -1, 0.25, false);
    // A module that is already playing is neither restarted nor moved. The volume is 100 because
    // PlayMusic left the song at 1.0 and the fade goes on from there.
    EXPECT_EQ(take(), (Calls{"volume 100", "looping 2", "playing?"}));
    gModulePlaying = false;
    music.FadeIn(7, 2, 0.25, false);
    EXPECT_EQ(take(), (Calls{"volume 100", "looping 2", "playing?", "play", "order 2"}));
    music.SetVolume(0.5);
    EXPECT_EQ(take(), (Calls{"volume 50"}));
    music.FadeOut(7, true, 0.25);
    for (int i = 0; i < 5; ++i) music.Update();
    // With the master at 0.5 the song volumes 0.75, 0.5, 0.25 and 0 give 37.5, 25, 12.5 and 0, cut
    // to integers. The fifth update stops the module before it sends the volume again.
    EXPECT_EQ(take(), (Calls{"volume 37", "volume 25", "volume 12", "volume 0", "stop", "volume 0"}));
    music.PauseMusic(7);
    music.ResumeMusic(7);
    EXPECT_TRUE(music.IsPlaying(7) == gModulePlaying);
    EXPECT_EQ(take(), (Calls{"paused 1", "paused 0", "playing?"}));
    EXPECT_TRUE(fatal.texts.empty());
}

// The engine checks its handles and never lets a lock write data a voice is playing.
TEST(FmodEngine, RefusesStaleHandlesAndCopiesPlayingDataOnLock) {
    auto mixer = std::make_shared<platform::AudioMixer>();
    Fatal fatal;
    auto decoder = audio::FmodSoundDecoder::Create(nullptr, audio::BuiltInFmodLibrary(mixer), fatal.Hook());
    // Takes another reference to the instance the decoder has set up, so no library is passed. It
    // is paired with the ReleaseFmodDll call at the end.
    audio::FmodInstance* f = audio::AcquireFmodDll(nullptr, fatal.Hook());
    ASSERT_NE(f, nullptr);
    // 100 frames of 16-bit mono, which makes 200 bytes. No loop mode is asked for, and the mode
    // read back has loop-off added.
    fmod::Sample* sample = f->FSOUND_Sample_Alloc(-1, 100, fmod::kMono | fmod::kBits16, 44100, 100, 128, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(f->FSOUND_Sample_GetMode(sample), fmod::kMono | fmod::kBits16 | fmod::kLoopOff);
    void* part[2] = {};
    uint32_t length[2] = {};
    ASSERT_TRUE(f->FSOUND_Sample_Lock(sample, 0, 1000, &part[0], &part[1], &length[0], &length[1]));
    EXPECT_EQ(length[0], 200u);  // cut to the sample's bytes
    EXPECT_EQ(f->FSOUND_PlaySound(3, sample), -1);  // locked: not played
    static_cast<int16_t*>(part[0])[0] = 777;
    f->FSOUND_Sample_Unlock(sample, part[0], part[1], length[0], length[1]);
    ASSERT_EQ(f->FSOUND_PlaySound(3, sample), 3);
    // Channel 3 is now playing this data. The lock hands out a copy to write to, so the mixer
    // still delivers 777 after 555 is stored.
    ASSERT_TRUE(f->FSOUND_Sample_Lock(sample, 0, 200, &part[0], &part[1], &length[0], &length[1]));
    static_cast<int16_t*>(part[0])[0] = 555;
    f->FSOUND_Sample_Unlock(sample, part[0], part[1], length[0], length[1]);
    int16_t out[2];
    mixer->Mix(out, 1);
    EXPECT_EQ(out[0], 777);

    EXPECT_EQ(f->FSOUND_PlaySound(64, sample), -1);  // 64 channels: 0..63
    EXPECT_FALSE(f->FSOUND_Sample_SetLoopPoints(sample, 50, 60));
    // Freeing also stops the channel using the sample. From here on the handle is stale, and the
    // calls below must refuse it, a second free included.
    f->FSOUND_Sample_Free(sample);
    EXPECT_FALSE(f->FSOUND_IsPlaying(3));
    f->FSOUND_Sample_Free(sample);
    EXPECT_FALSE(f->FSOUND_Sample_Lock(sample, 0, 2, &part[0], &part[1], &length[0], &length[1]));
    EXPECT_EQ(f->FSOUND_Sample_GetLength(sample), 0u);
    EXPECT_EQ(f->FSOUND_PlaySound(1, sample), -1);
    // At least 2^31 bytes for 2^30 stereo frames, more than a signed 32-bit size can hold, so the
    // allocation must fail cleanly.
    EXPECT_EQ(f->FSOUND_Sample_Alloc(-1, 1 << 30, fmod::kStereo, 44100, 100, 128, 0), nullptr);
    audio::ReleaseFmodDll();
    EXPECT_TRUE(fatal.texts.empty());
}

}  // namespace
