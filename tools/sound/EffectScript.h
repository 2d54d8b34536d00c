#pragma once
// Sound effect descriptions: a file of effects, each a head line and indented layer lines that
// are mixed into one short sound. Layers are notes on the SoundFont's instruments and drums,
// or the layered synthesiser's tones, noises and voices.
//
//     sound data/sound/coin.wav
//       notes celesta at 0 step 0.07 for 0.4 : E6 B6
//       tone C7>E7 at 0 for 0.2 volume 0.2 partials 1:1,2.76:0.3 decay 0.2
//     sound data/sound/cook_work.wav loop 1.6 gain -4
//       noise at 0 for 1.6 band 1500:7000 volume 0.2 attack 0 release 0
//
// sound PATH [gain DB] [loop SECONDS]
//     gain trims the effect's level after the common loudness (never above the peak ceiling);
//     loop makes the sound a seamless loop of that length, what rings past it wrapped round.
// note INSTRUMENT NOTE at T for L [velocity 1..127] [bend SEMITONES]
//     INSTRUMENT a General MIDI name (vibraphone, pizzicato-strings) or BANK:PROGRAM;
//     NOTE a name (C4 = middle C, F#5, Bb3); bend glides the pitch by up to 12 semitones.
// notes INSTRUMENT at T step S [for L] [velocity V] : NOTE NOTE - NOTE
//     one note a step ("-" a rest), each L long (default: the step).
// drum NAME at T [velocity V]          a key of the standard drum kit (hand-clap, cowbell)
// tone PITCH at T for L [ENVELOPE] [partials RATIO:AMP,...] [vibrato HZ:SEMITONES] [tremolo HZ:DEPTH]
//     a sum of sine partials (default 1:1) at PITCH, which is Hz or a note name, or a contour
//     "P1>P2>P3" glided through at equal steps.
// noise at T for L [ENVELOPE] [band LOW:HIGH] [tremolo HZ:DEPTH]
//     white noise between LOW and HIGH Hz (0 leaves that side open); either may be a contour.
// voice VOWELS PITCH at T for L [ENVELOPE] [vibrato HZ:SEMITONES] [tremolo HZ:DEPTH]
//     a voiced sound through the formants of the vowels a e i o u (m a closed hum), VOWELS a
//     contour such as "i>a>u".
// ENVELOPE: [volume V] [attack A] [decay D] [release R]: volume 0..1 (0.5), a linear rise over
// A seconds (0.005), a fall of 60 dB every D seconds (none), a linear fade over the last R
// seconds (0.02). Times are in seconds, at most 60.
#include <string>
#include <vector>

#include "tools/content/LayoutModel.h"

namespace sound {

struct SynthLayer {
    enum Kind { kTone, kNoise, kVoice };
    Kind kind = kTone;
    float start = 0, length = 0;
    float volume = 0.5f, attack = 0.005f, decay = 0, release = 0.02f;
    std::vector<float> pitch;  // Hz, a contour of one or more points
    std::vector<std::pair<float, float>> partials{{1.0f, 1.0f}};  // ratio, amplitude
    std::string vowels;                                           // one letter a point
    std::vector<float> low, high;                                 // noise band contours, Hz (0 open)
    float vibratoRate = 0, vibratoDepth = 0;                      // Hz, semitones
    float tremoloRate = 0, tremoloDepth = 0;                      // Hz, 0..1
};

struct NoteLayer {
    int bank = 0, program = 0;  // bank 128: the drum kit
    int key = 60;
    float start = 0, length = 0;
    int velocity = 100;
    float bend = 0;  // semitones over the note
};

struct Effect {
    std::string path;
    float gainDb = 0;
    float loopSeconds = 0;  // 0: not a loop
    std::vector<SynthLayer> synth;
    std::vector<NoteLayer> notes;
    std::string sourceFile;
    int sourceLine = 0;
};

bool ParseEffects(const std::string& text, const std::string& fileName, std::vector<Effect>* effects,
                  content::SourceError* error);

// How long an effect's layers last, tails not counted.
float EffectLength(const Effect& effect);

}  // namespace sound
