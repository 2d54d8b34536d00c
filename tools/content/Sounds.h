#pragma once
// Sound descriptions: a file of sounds, each a head line and indented voice lines, mixed into
// 16-bit mono samples and written as WAV or, for music, Ogg Vorbis (by the path's extension).
//
//     sound data/sound/btn_click.wav
//       tone square 1200>600 at 0 for 0.05 volume 0.5 release 0.04
//       noise at 0 for 0.02 volume 0.2
//     sound data/sound/menu.ogg rate 22050
//       notes triangle at 0 step 0.25 volume 0.3 : C4 E4 G4 - C5 G4 E4 -
//
// tone WAVE FREQ[>FREQ] at START for LENGTH [volume V] [attack A] [release R]
//     WAVE is sine, square, triangle or saw; a frequency in Hz or a note name (A4, C#5, Eb3);
//     "F1>F2" slides from F1 to F2 over the tone.
// noise at START for LENGTH [volume V] [attack A] [release R]
// notes WAVE at START step STEP [volume V] [attack A] [release R] : NOTE NOTE - NOTE ...
//     one note per step, "-" a rest.
// Times in seconds. The envelope rises over the attack (default 0.005) and falls over the
// release (default 0.02); the volume defaults to 0.5.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace content {

struct Voice {
    enum Wave { kSine, kSquare, kTriangle, kSaw, kNoise };
    Wave wave = kSine;
    float from = 440, to = 440;  // Hz
    float start = 0, length = 0;
    float volume = 0.5f, attack = 0.005f, release = 0.02f;
};

struct Sound {
    std::string path;
    int rate = 22050;
    std::vector<Voice> voices;
    std::string sourceFile;
    int sourceLine = 0;
};

bool ParseSounds(const std::string& text, const std::string& fileName, std::vector<Sound>* sounds, SourceError* error);

// The mixed samples (clipped to the 16-bit range).
std::vector<int16_t> SynthesizeSound(const Sound& sound);

// The file bytes for the path's extension (.wav or .ogg).
bool EncodeSound(const Sound& sound, const std::vector<int16_t>& samples, std::vector<uint8_t>* bytes,
                 std::string* error);

}  // namespace content
