#pragma once
// Standard MIDI files (format 0 or 1, ticks per quarter note), as the score converter writes
// them: the channel messages of every track on one time line in seconds, through the tempo
// map, and the score's length to its nearest bar line. Hostile input gives an error, never a
// read past the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

struct MidiEvent {
    double seconds = 0;
    uint8_t status = 0;  // a channel message: 0x80..0xEF
    uint8_t data1 = 0, data2 = 0;
};

struct MidiScore {
    std::vector<MidiEvent> events;  // by time; messages at the same time keep the file's order
    double seconds = 0;             // from the start to the bar line nearest the end of the score
    double barMisfit = 0;           // how far the end lies from that bar line, in bars (0 to 0.5)
};

bool ReadMidiFile(const uint8_t* bytes, size_t size, MidiScore* score, std::string* error);

}  // namespace sound
