// MP3 sound effects: decoded through FMOD (the sound manager's mp3Loader hook) by libmpg123.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/audio/DSoundManager.h"
#include "framework/audio/FmodEngine.h"
#include "framework/audio/FmodSoundDecoder.h"
#include "framework/audio/SoundReaders.h"
#include "tests/framework/audio/MusicTestSupport.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sound_files;
namespace fs = std::filesystem;

// Joins two little-endian bytes. The index counts samples, not frames, so in stereo frame f has
// its left sample at f * 2 and its right at f * 2 + 1. The caller keeps it in range.
int16_t SampleAt(const platform::AudioPcm& pcm, size_t index) {
    return int16_t(pcm.bytes[index * 2] | (pcm.bytes[index * 2 + 1] << 8));
}

// Runs in a fresh working folder, as sound names are relative to it.
class Mp3SoundTest : public ::testing::Test {
protected:
    // The old folder is saved before the switch, and "sounds" is made after it so that it lands in
    // the temporary folder. The MP3 hook must be in the options before the manager is built from
    // them.
    void SetUp() override {
        mOldDir = fs::current_path();
        fs::current_path(mDir.Path());
        fs::create_directories("sounds");
        mMixer = std::make_shared<platform::AudioMixer>();
        audio::SoundManagerOptions options;
        options.cacheFolder = (mDir.Path() / "cache").string();
        ASSERT_TRUE(audio::EnableFmodSounds(options, nullptr, audio::BuiltInFmodLibrary(mMixer), mFatal.Hook()));
        mManager = std::make_unique<audio::DSoundManager>(mMixer, options);
    }
    // Steps out of the temporary folder before mDir goes away, so that the process is not left in
    // a removed directory.
    void TearDown() override {
        mManager.reset();
        fs::current_path(mOldDir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next call reads it. Its folder must already exist.
    void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    testing_support::TempDir mDir;
    fs::path mOldDir;
    music_test::Fatal mFatal;
    std::shared_ptr<platform::AudioMixer> mMixer;
    std::unique_ptr<audio::DSoundManager> mManager;
};

TEST_F(Mp3SoundTest, SilentFramesLoadThroughTheHookAndAreCached) {
    for (bool stereo : {false, true}) {
        Write("sounds/quiet.mp3", SilentMp3(20, stereo));
        ASSERT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/quiet")) << stereo;
        auto data = mManager->SoundData(1);
        EXPECT_EQ(data->channels, stereo ? 2 : 1);
        EXPECT_EQ(data->rate, 44100);
        EXPECT_EQ(data->bits, 16);
        EXPECT_GT(data->Frames(), 0u);
        // An MPEG-1 Layer III frame holds 1152 samples per channel, so 20 frames give at most
        // 23040. The decoder may deliver fewer, hence a range and not an exact count.
        EXPECT_LE(data->Frames(), 20u * 1152);
        EXPECT_EQ(std::count(data->bytes.begin(), data->bytes.end(), 0), std::ptrdiff_t(data->bytes.size()));

        const std::string cache = mManager->CachePathOf("sounds/quiet");
        std::ifstream in(cache, std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The cache file carries the path of its source inside it.
        EXPECT_NE(stored.find("sounds/quiet.mp3"), std::string::npos);
        // The stereo pass uses the same sound name, so the mono result must not be there to be
        // found.
        fs::remove(cache);
    }
    EXPECT_TRUE(mFatal.texts.empty());
}

TEST_F(Mp3SoundTest, WithoutTheHookMp3IsNotTried) {
    Write("sounds/quiet.mp3", SilentMp3(20));
    audio::DSoundManager plain(mMixer);
    EXPECT_FALSE(plain.LoadSoundIntoSlot(1, "sounds/quiet"));
    // The same file loads through the manager with the hook, so the refusal above is not down to
    // the bytes.
    EXPECT_TRUE(mManager->LoadSoundIntoSlot(1, "sounds/quiet"));
}

// A real encoding, made with lame when it is installed: a tone on the left, silence on the
// right.
TEST_F(Mp3SoundTest, ToneDecodesWithItsLengthLevelAndChannels) {
    if (std::system("command -v lame > /dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    std::vector<int16_t> frames;
    // Half a second at 44100 Hz, with a period of 100 frames. Left and right alternate, the right
    // one silent.
    for (int i = 0; i < 22050; ++i) {
        frames.push_back(int16_t(8000 * std::sin(i * 2 * M_PI * 441 / 44100.0)));
        frames.push_back(0);
    }
    WavLayout layout;
    layout.rate = 44100;
    layout.channels = 2;
    Write("tone.wav", Wav(Samples16(frames), layout));
    // Plain stereo (-m s) codes the two channels separately, which helps to keep the tone out of
    // the silent one.
    ASSERT_EQ(std::system("lame --quiet -m s -b 192 tone.wav sounds/tone.mp3"), 0);
    fs::remove("tone.wav");

    ASSERT_TRUE(mManager->LoadSoundIntoSlot(4, "sounds/tone"));
    auto data = mManager->SoundData(4);
    ASSERT_EQ(data->channels, 2);
    EXPECT_EQ(data->rate, 44100);
    // Encoder and decoder may pad or trim, so the length may be off by up to one MP3 frame.
    EXPECT_NEAR(double(data->Frames()), 22050, 1152);
    int left = 0, right = 0;
    for (size_t f = 0; f < data->Frames(); ++f) {
        left = std::max(left, std::abs(int(SampleAt(*data, f * 2))));
        right = std::max(right, std::abs(int(SampleAt(*data, f * 2 + 1))));
    }
    EXPECT_NEAR(left, 8000, 800);
    // Lossy coding can leave a little noise in silence. 400 is a twentieth of the tone's level,
    // far below what swapped or mixed channels would give.
    EXPECT_LT(right, 400);

    // The second load comes from the cache, the same sound.
    ASSERT_TRUE(mManager->LoadSoundIntoSlot(5, "sounds/tone"));
    EXPECT_EQ(mManager->SoundData(5)->bytes, data->bytes);
}

// Hostile bytes end in a clear refusal (or a valid sound), never a crash.
TEST(Mp3Reader, RefusesBrokenInput) {
    std::string id3 = "ID3";
    // The length 7 is passed because the bytes include zeros, at which a plain literal would be
    // cut short.
    id3 += std::string("\x04\x00\x00\x7f\x7f\x7f\x7f", 7);  // a tag claiming 256 MB
    std::string noise;
    uint32_t x = 12345;
    // Unsigned overflow wraps, so the fixed seed gives the same 4000 bytes on each run. The top
    // byte is taken because the low bits of such a generator repeat quickly.
    for (int i = 0; i < 4000; ++i) noise += char((x = x * 1103515245u + 12345u) >> 24);
    std::string damaged = SilentMp3(5);
    // Starts after the first four bytes to leave the first frame header whole. The 0xFF bytes can
    // look like the start of a frame sync, which tempts the decoder to lock on in the wrong place.
    for (size_t i = 4; i < damaged.size(); i += 7) damaged[i] = char(0xFF);
    struct Case {
        const char* what;
        std::string bytes;
        // True means that either outcome is accepted, false that loading must fail. A sound that
        // does load has to be valid in both cases.
        bool mayLoad;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"header only", SilentMp3(1).substr(0, 4), false},
        {"huge tag", id3 + SilentMp3(1).substr(0, 20), false},
        {"noise", noise, true},
        {"damaged frames", damaged, true},
        {"frames then noise", SilentMp3(3) + noise, true},
    };
    for (const Case& c : cases) {
        platform::AudioPcm pcm;
        const bool loaded = audio::ReadMp3(std::make_unique<audio::SoundMemorySource>(Bytes(c.bytes)), pcm);
        EXPECT_TRUE(c.mayLoad || !loaded) << c.what;
        EXPECT_TRUE(!loaded || pcm.IsValid()) << c.what;
    }
    platform::AudioPcm pcm;
    EXPECT_FALSE(audio::ReadMp3(nullptr, pcm));
    // Intact frames still load, into the same pcm object the refused call was given.
    EXPECT_TRUE(audio::ReadMp3(std::make_unique<audio::SoundMemorySource>(Bytes(SilentMp3(3))), pcm));
}

}  // namespace
