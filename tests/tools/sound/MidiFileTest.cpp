// The MIDI reader: times through the tempo map, events of all tracks in one order, the length
// to the nearest bar line, and a clear error for every kind of broken file.
#include <gtest/gtest.h>

#include "tests/support/MidiTestWriter.h"
#include "tools/sound/MidiFile.h"

namespace sound {
namespace {

using namespace midi_test;

bool Read(const std::string& bytes, MidiScore* score, std::string* error) {
    return ReadMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), score, error);
}

TEST(MidiFile, TracksMeetOnOneTimeLineThroughTheTempoMap) {
    // 480 ticks a quarter; a quarter lasts 0.5 s, then from tick 960 on 0.25 s.
    const std::string file =
        File({{{0, Tempo(500000)}, {0, Metre(4, 2)}, {960, Tempo(250000)}, {0, EndOfTrack()}},
              {{0, Bytes({0x90, 60, 100})}, {480, Bytes({62, 90})}, {960, Bytes({0x80, 60, 0})}, {0, EndOfTrack()}},
              {{240, Bytes({0xC1, 11})}, {1200, Bytes({0x91, 48, 80})}, {480, EndOfTrack()}}});
    MidiScore score;
    std::string error;
    ASSERT_TRUE(Read(file, &score, &error)) << error;
    struct Want {
        double seconds;
        uint8_t status, data1;
    };
    const Want want[] = {{0.0, 0x90, 60}, {0.25, 0xC1, 11}, {0.5, 0x90, 62},  // running status
                         {1.25, 0x80, 60}, {1.25, 0x91, 48}};
    ASSERT_EQ(score.events.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_NEAR(score.events[i].seconds, want[i].seconds, 1e-9) << i;
        EXPECT_EQ(score.events[i].status, want[i].status) << i;
        EXPECT_EQ(score.events[i].data1, want[i].data1) << i;
    }
    // The last track ends at tick 1920, one bar of 4/4: two quarters of 0.5 s, two of 0.25 s.
    EXPECT_NEAR(score.seconds, 1.5, 1e-9);
    EXPECT_NEAR(score.barMisfit, 0.0, 1e-9);
}

TEST(MidiFile, TheLengthIsTheNearestBarLineInTheScoresMetre) {
    struct Case {
        int numerator, power;
        uint32_t endTick;
        double seconds, misfit;
    };
    // 120 beats a minute: a quarter is 0.5 s.
    const Case cases[] = {
        {6, 3, 1440 * 2 + 26, 3.0, 26.0 / 1440},  // 6/8: a bar is three quarters; a converter's few extra ticks
        {3, 2, 1440 * 3 - 100, 4.5, 100.0 / 1440},
        {4, 2, 1920 + 959, 2.0, 959.0 / 1920},  // just under half a bar over: the bar before
        {2, 1, 1920 * 2, 4.0, 0.0},    // cut time
    };
    for (const Case& c : cases) {
        MidiScore score;
        std::string error;
        ASSERT_TRUE(Read(File({{{0, Metre(c.numerator, c.power)}, {c.endTick, EndOfTrack()}}}), &score, &error)) << error;
        EXPECT_NEAR(score.seconds, c.seconds, 1e-9) << c.numerator << "/" << (1 << c.power);
        EXPECT_NEAR(score.barMisfit, c.misfit, 1e-9) << c.numerator << "/" << (1 << c.power);
    }
}

TEST(MidiFile, BrokenFilesGiveAnError) {
    const std::string header = "MThd" + Big(6, 4) + Big(0, 2) + Big(1, 2) + Big(480, 2);
    const auto track = [&](const std::string& body) { return header + "MTrk" + Big(uint32_t(body.size()), 4) + body; };
    struct Case {
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"", "not a MIDI file"},
        {"MThd" + Big(6, 4) + Big(0, 2), "not a MIDI file"},
        {"RIFF" + Big(6, 4) + Big(0, 2) + Big(1, 2) + Big(480, 2), "not a MIDI file"},
        {"MThd" + Big(6, 4) + Big(2, 2) + Big(1, 2) + Big(480, 2), "format 0 or 1"},
        {"MThd" + Big(6, 4) + Big(0, 2) + Big(1, 2) + Big(0xE728, 2), "ticks per quarter"},
        {header + "MTrk" + Big(100, 4) + "ab", "past the end of the file"},
        {track(Bytes({0x80, 0x80, 0x80, 0x80, 0x01, 0x90, 60, 1})), "time step"},
        {track(Bytes({0, 60, 100})), "without a status"},
        {track(Bytes({0, 0x90, 60})), "runs past its track"},
        {track(Bytes({0, 0x90, 60, 200})), "above 127"},
        {track(Bytes({0, 0xFF, 0x51, 5, 1})), "meta event runs past"},
        {track(Bytes({0, 0xFF, 0x51, 2, 1, 2})), "tempo event"},
        {track(Bytes({0, 0xFF, 0x51, 3, 0, 0, 0})), "tempo of zero"},
        {track(Bytes({0, 0xFF, 0x58, 4, 0, 2, 24, 8})), "time signature"},
        {track(Bytes({0, 0xF0, 9, 1})), "system event runs past"},
        {track(Bytes({0, 0xF4})), "unknown system event"},
        {track(Bytes({0x8F, 0xFF, 0xFF, 0x7F, 0x90, 60, 1, 0x8F, 0xFF, 0xFF, 0x7F, 0x80, 60, 0})), "longer than 600"},
    };
    for (const Case& c : cases) {
        MidiScore score;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, &score, &error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "wanted \"" << c.error << "\", got \"" << error << "\"";
    }
}

}  // namespace
}  // namespace sound
