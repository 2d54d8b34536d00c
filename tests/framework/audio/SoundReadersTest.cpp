/*
 * Builds small sound files in memory, passes them through a SoundMemorySource to the WAV and AU
 * readers, and compares the resulting platform::AudioPcm with the bytes that went in. The WAV
 * tests use LoadWav, while the cache test calls ReadWav itself so that it can see the name the
 * reader asks about and choose the time it is told. The refusal tests mostly start from a good
 * file and spoil one thing, so a failure points at one check. The volume curve is tested apart
 * from the readers, and no test depends on another having run.
 */
#include "framework/audio/SoundReaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/audio/SoundManager.h"
#include "tests/support/SoundFiles.h"

namespace {

using namespace sound_files;
using audio::SoundMemorySource;

// The time callback answers sourceTime for whatever name it gets. The callers here leave it at 0,
// as their files are plain WAVs and not cache files.
bool LoadWav(const std::string& bytes, platform::AudioPcm& pcm, uint64_t sourceTime = 0) {
    SoundMemorySource source(Bytes(bytes));
    return audio::ReadWav(source, pcm, [&](const std::string&) { return sourceTime; });
}

TEST(WavReader, ReadsPcmAndSkipsOverLongerFormatChunks) {
    const std::string data = Samples16({100, -200, 300, -400});
    // 16 is the plain PCM format chunk; 18 and 40 carry extra bytes after the same fields. A
    // reader that stepped on by a fixed 16 would look for the next chunk 2 or 24 bytes too early.
    for (uint32_t fmtSize : {16u, 18u, 40u}) {
        WavLayout layout;
        layout.fmtSize = fmtSize;
        layout.rate = 11025;
        // An unrelated chunk of four bytes, its size stored low byte first. The length 8 is given
        // because the text holds zero bytes, where a plain C string would end.
        layout.extraChunk = "LIST" + std::string("\x04\0\0\0abcd", 8);
        platform::AudioPcm pcm;
        ASSERT_TRUE(LoadWav(Wav(data, layout), pcm)) << fmtSize;
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.rate, 11025);
        EXPECT_EQ(pcm.bits, 16);
        EXPECT_EQ(std::string(pcm.bytes.begin(), pcm.bytes.end()), data);
    }
}

TEST(WavReader, RefusesBadHeaders) {
    const std::string data = Samples16({1, 2, 3, 4});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Starts from a valid layout and applies one change, so the case can be refused for that
    // change alone.
    auto with = [&](auto change) {
        WavLayout layout;
        change(layout);
        return Wav(data, layout);
    };
    // The sizes are picked to catch overflow: with a 44-byte header, 44 + 0xFFFFFFF0 wraps to 28
    // in 32 bits and would seem to lie inside the file. Cutting at 36 keeps the RIFF header (12)
    // and the format chunk (8 + 16) and drops everything after.
    const Case cases[] = {
        {"float format tag 3", with([](WavLayout& s) { s.formatTag = 3; })},
        {"3 channels", with([](WavLayout& s) { s.channels = 3; })},
        {"0 channels", with([](WavLayout& s) { s.channels = 0; })},
        {"24 bits", with([](WavLayout& s) { s.bits = 24; })},
        {"rate 0", with([](WavLayout& s) { s.rate = 0; })},
        {"rate 4 GHz", with([](WavLayout& s) { s.rate = 0xFFFFFFFF; })},
        {"data size past the end", with([](WavLayout& s) { s.dataSizeOverride = 0xFFFFFFF0; })},
        {"empty data", Wav("")},
        {"short fmt chunk", with([](WavLayout& s) { s.fmtSize = 8; })},
        {"chunk past the end", with([](WavLayout& s) { s.extraChunk = std::string("junk\xff\xff\xff\x7f", 8); })},
        {"not RIFF", "RIFX" + Wav(data).substr(4)},
        {"not WAVE", Wav(data).substr(0, 8) + "AVI " + Wav(data).substr(12)},
        {"no data chunk", Wav(data).substr(0, 36)},
        {"truncated", Wav(data).substr(0, 10)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        platform::AudioPcm pcm;
        // A marker value: a refused file must leave the caller's rate as it was.
        pcm.rate = 1234;
        EXPECT_FALSE(LoadWav(c.bytes, pcm)) << c.what;
        EXPECT_EQ(pcm.rate, 1234) << c.what;
    }
}

TEST(SoundCacheFile, RoundTripsScrambledAndChecksTheSourceTime) {
    platform::AudioPcm pcm;
    pcm.channels = 2;
    pcm.rate = 44100;
    pcm.bits = 16;
    pcm.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    // Key 0 stores the data unchanged, 0xFF flips each bit and 0x5A flips some, so the first byte
    // 1 is stored as 0x5B under 0x5A.
    for (uint8_t key : {uint8_t(0x5A), uint8_t(0), uint8_t(0xFF)}) {
        auto file = audio::MakeSoundCacheFile(pcm, "sounds\\hit.ogg", 0x0123456789ABCDEFull, key);
        // The name has 14 characters and moves everything behind it: the key is at 76, the data
        // starts at 85 and the file has 85 + 8 = 93 bytes.
        ASSERT_EQ(file.size(), 71u + 14 + pcm.bytes.size());
        EXPECT_EQ(file[62 + 14], key);
        EXPECT_EQ(file[71 + 14], uint8_t(1 ^ key));  // the data as stored
        std::string name;
        platform::AudioPcm back;
        SoundMemorySource source(file);
        ASSERT_TRUE(audio::ReadWav(source, back, [&](const std::string& n) {
            name = n;
            return 0x0123456789ABCDEFull;
        }));
        EXPECT_EQ(name, "sounds\\hit.ogg");
        EXPECT_EQ(back.bytes, pcm.bytes);
        EXPECT_EQ(back.channels, 2);

        // The same bytes again, but the callback now gives a time other than the stored one, so
        // the cache file must be refused as out of date.
        SoundMemorySource stale(file);
        EXPECT_FALSE(audio::ReadWav(stale, back, [](const std::string&) { return uint64_t(1); }));
    }
}

// The top bit of a code gives the sign, set for positive, and both 0xFF and 0x7F mean silence. The
// codes run backwards: the lower seven bits all clear give the loudest sample.
TEST(AuReader, DecodesMuLawAndSignedLinear) {
    EXPECT_EQ(audio::MuLawToSample(0xFF), 0);
    EXPECT_EQ(audio::MuLawToSample(0x80), 31616);
    EXPECT_EQ(audio::MuLawToSample(0x00), -31616);
    EXPECT_EQ(audio::MuLawToSample(0x7F), 0);

    platform::AudioPcm pcm;
    SoundMemorySource mulaw(Bytes(Au(std::string("\xff\x80\x00", 3), 1)));
    ASSERT_TRUE(audio::ReadAu(mulaw, pcm));
    EXPECT_EQ(pcm.bits, 16);
    EXPECT_EQ(pcm.rate, 8000);
    ASSERT_EQ(pcm.bytes.size(), 6u);
    // Samples are stored low byte first: 31616 is 0x7B80, so the bytes are 0x80, 0x7B. The cast to
    // int16_t brings back the sign of the next one, 0x8480.
    EXPECT_EQ(int16_t(pcm.bytes[2] | (pcm.bytes[3] << 8)), 31616);
    EXPECT_EQ(int16_t(pcm.bytes[4] | (pcm.bytes[5] << 8)), -31616);

    // Signed bytes become unsigned 8-bit PCM.
    SoundMemorySource linear(Bytes(Au(std::string("\x00\x7f\x80\xff", 4), 2, 11025, 2)));
    // pcm still holds the 16-bit result from above, so this also shows that the reader replaces
    // the old format and bytes.
    ASSERT_TRUE(audio::ReadAu(linear, pcm));
    EXPECT_EQ(pcm.bits, 8);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.bytes, (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F}));
}

TEST(AuReader, RefusesBadHeaders) {
    const std::string data(8, '\x10');
    const std::string cases[] = {
        Au(data, 3),                   // 16-bit linear is not read
        Au(data, 1, 8000, 3),          // channels
        Au(data, 1, 8000, 0),
        Au(data, 1, 50),               // rate
        Au(data, 1, 8000, 1, 0xFFFFFFF0),  // size past the end
        Au(data, 1, 8000, 1, 0),       // no data
        "junk" + Au(data, 1).substr(4),
        Au(data, 1).substr(0, 20),
    };
    for (const std::string& c : cases) {
        platform::AudioPcm pcm;
        SoundMemorySource source(Bytes(c));
        EXPECT_FALSE(audio::ReadAu(source, pcm));
    }
    // A data offset past the end.
    std::string far = Au(data, 1);
    // Byte 7 is the low byte of the big-endian data offset, which becomes at least 127, beyond the
    // end of this short file.
    far[7] = char(0x7F);
    platform::AudioPcm pcm;
    SoundMemorySource source(Bytes(far));
    EXPECT_FALSE(audio::ReadAu(source, pcm));
}

TEST(VolumeToDecibels, FollowsTheCurveAndClampsItsInput) {
    EXPECT_EQ(audio::VolumeToDecibels(1.0), 0);
    EXPECT_EQ(audio::VolumeToDecibels(0.5), -605);
    EXPECT_EQ(audio::VolumeToDecibels(0.0), -10000);
    // The curve has a cut-off near the bottom: 0.04 already gives the floor of -10000, while 0.05
    // is still above -2000.
    EXPECT_EQ(audio::VolumeToDecibels(0.04), -10000);
    EXPECT_GT(audio::VolumeToDecibels(0.05), -2000);
    EXPECT_EQ(audio::VolumeToDecibels(2.0), 0);
    EXPECT_EQ(audio::VolumeToDecibels(-1.0), -10000);
    // NaN compares false with everything, so a clamp made of plain comparisons can let it through;
    // it has to end at the floor.
    EXPECT_EQ(audio::VolumeToDecibels(std::numeric_limits<double>::quiet_NaN()), -10000);
}

}  // namespace
