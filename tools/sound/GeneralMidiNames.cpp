// The General MIDI name tables.
#include "tools/sound/GeneralMidiNames.h"

#include <charconv>

namespace sound {
namespace {

// The position is the program number counted from 0, so "acoustic-grand-piano" is 0 and "celesta"
// is 8. Inserting or removing a name would shift the programs of those after it, and a short list
// would leave null pointers that InstrumentByName would then compare.
constexpr const char* kInstruments[128] = {
    "acoustic-grand-piano", "bright-acoustic-piano", "electric-grand-piano", "honky-tonk-piano", "electric-piano-1",
    "electric-piano-2", "harpsichord", "clavinet", "celesta", "glockenspiel", "music-box", "vibraphone", "marimba",
    "xylophone", "tubular-bells", "dulcimer", "drawbar-organ", "percussive-organ", "rock-organ", "church-organ",
    "reed-organ", "accordion", "harmonica", "tango-accordion", "nylon-guitar", "steel-guitar", "jazz-guitar",
    "clean-guitar", "muted-guitar", "overdriven-guitar", "distortion-guitar", "guitar-harmonics", "acoustic-bass",
    "finger-bass", "pick-bass", "fretless-bass", "slap-bass-1", "slap-bass-2", "synth-bass-1", "synth-bass-2",
    "violin", "viola", "cello", "contrabass", "tremolo-strings", "pizzicato-strings", "orchestral-harp", "timpani",
    "string-ensemble-1", "string-ensemble-2", "synth-strings-1", "synth-strings-2", "choir-aahs", "voice-oohs",
    "synth-voice", "orchestra-hit", "trumpet", "trombone", "tuba", "muted-trumpet", "french-horn", "brass-section",
    "synth-brass-1", "synth-brass-2", "soprano-sax", "alto-sax", "tenor-sax", "baritone-sax", "oboe", "english-horn",
    "bassoon", "clarinet", "piccolo", "flute", "recorder", "pan-flute", "blown-bottle", "shakuhachi", "whistle",
    "ocarina", "square-lead", "sawtooth-lead", "calliope-lead", "chiff-lead", "charang-lead", "voice-lead",
    "fifths-lead", "bass-and-lead", "new-age-pad", "warm-pad", "polysynth-pad", "choir-pad", "bowed-pad",
    "metallic-pad", "halo-pad", "sweep-pad", "rain", "soundtrack", "crystal", "atmosphere", "brightness", "goblins",
    "echoes", "sci-fi", "sitar", "banjo", "shamisen", "koto", "kalimba", "bagpipe", "fiddle", "shanai",
    "tinkle-bell", "agogo", "steel-drums", "woodblock", "taiko-drum", "melodic-tom", "synth-drum", "reverse-cymbal",
    "guitar-fret-noise", "breath-noise", "seashore", "bird-tweet", "telephone-ring", "helicopter", "applause",
    "gunshot"};

// Key of the first drum below; the rest follow one key apart, so "hand-clap" at index 4 is key 39
// and "cowbell" at index 21 is key 56.
constexpr int kFirstDrum = 35;
constexpr const char* kDrums[] = {
    "acoustic-bass-drum", "bass-drum", "side-stick", "snare", "hand-clap", "electric-snare", "low-floor-tom",
    "closed-hi-hat", "high-floor-tom", "pedal-hi-hat", "low-tom", "open-hi-hat", "low-mid-tom", "high-mid-tom",
    "crash-cymbal", "high-tom", "ride-cymbal", "chinese-cymbal", "ride-bell", "tambourine", "splash-cymbal",
    "cowbell", "crash-cymbal-2", "vibraslap", "ride-cymbal-2", "high-bongo", "low-bongo", "mute-high-conga",
    "open-high-conga", "low-conga", "high-timbale", "low-timbale", "high-agogo", "low-agogo", "cabasa", "maracas",
    "short-whistle", "long-whistle", "short-guiro", "long-guiro", "claves", "high-wood-block", "low-wood-block",
    "mute-cuica", "open-cuica", "mute-triangle", "open-triangle"};

}  // namespace

// Names match exactly, in lower case with hyphens; -1 tells the caller to try another form.
int InstrumentByName(const std::string& name) {
    for (int i = 0; i < 128; ++i)
        if (name == kInstruments[i]) return i;
    return -1;
}

int DrumByName(const std::string& name) {
    for (size_t i = 0; i < std::size(kDrums); ++i)
        if (name == kDrums[i]) return kFirstDrum + int(i);
    return -1;
}

// Reads a letter, an optional # or b, and an octave from -1 to 9, giving a MIDI key or -1. A4 is 9
// + 5 * 12 = 69.
int NoteKey(const std::string& t) {
    if (t.size() < 2 || t[0] < 'A' || t[0] > 'G') return -1;
    // Semitones above C, as octaves begin at C while the letters are indexed from A.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int key = kSemitone[t[0] - 'A'];
    size_t i = 1;
    // The key may leave its octave here: Cb4 becomes -1 + 60 = 59, the same key as B3.
    if (t[i] == '#') ++key, ++i;
    else if (t[i] == 'b') --key, ++i;
    int octave = 0;
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), octave);
    // The length test covers a name that ends after its accidental, such as "C#". A minus sign
    // belongs to the octave, so C-1 is key 0.
    if (i >= t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size() || octave < -1 || octave > 9) return -1;
    key += (octave + 1) * 12;
    // Octave 9 runs past the MIDI range after G9, key 127, and Cb-1 falls below 0; both are
    // refused.
    return key >= 0 && key <= 127 ? key : -1;
}

}  // namespace sound
