#pragma once
// The General MIDI names of the 128 instruments and of the drum kit's keys, written in lower
// case with hyphens ("electric-piano-1", "closed-hi-hat"), and note names as MIDI keys.
#include <string>

namespace sound {

// The program number of an instrument name, or -1.
int InstrumentByName(const std::string& name);

// The key of a drum name (35 to 81), or -1.
int DrumByName(const std::string& name);

// A note name: letter, optional # or b, octave, C4 being key 60 (C-1 to G9); -1 for anything else.
int NoteKey(const std::string& name);

}  // namespace sound
