#pragma once
// A music track from the MIDI file of its score: played by the SoundFont synthesiser with its
// room, the ring past the last bar folded onto the start so the track loops without a seam
// (the track begins a moment before the first bar line), brought to the music's loudness with
// its peaks held below the ceiling, in 16-bit stereo.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sound/MidiFile.h"
#include "tools/sound/SoundFontSynth.h"

namespace sound {

struct MusicLevels {
    double loudness = -16.0;  // integrated, LUFS
    double ceiling = -1.5;    // dBFS: the Vorbis encoding may add half a decibel
    double ringSeconds = 6.0;  // rendered past the end for the notes and the room to die away
};

struct RenderedMusic {
    std::vector<int16_t> samples;  // interleaved stereo
    double seconds = 0;
    double loudness = 0;  // LUFS
    double peak = 0;      // dBFS
};

bool RenderMusic(const MidiScore& score, SoundFontSynth& synth, const MusicLevels& levels, RenderedMusic* out,
                 std::string* error);

}  // namespace sound
