// Reading sound effect descriptions.
#include "tools/sound/EffectScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tools/content/SourceLines.h"
#include "tools/sound/GeneralMidiNames.h"

namespace sound {
namespace {

// Upper limit for each time word, for a loop's length and for the start of each note in a "notes"
// line. The error messages spell out 60 themselves, so they have to change together with this
// value.
constexpr float kMaxSeconds = 60.0f;

// Succeeds only when the whole token is a number: "1.5s" stops at the "s" and fails. The isfinite
// test is needed because from_chars also accepts "inf" and "nan". *v may have been written even
// when the result is false.
bool Number(const std::string& t, float* v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), *v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(*v);
}

// As Number, the whole token has to be consumed, so "5.0" is refused; a value too large for an int
// fails as well.
bool Integer(const std::string& t, int* v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), *v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Empty parts are kept, so "a>>b" gives "a", "" and "b", and an empty text gives one empty part.
// Callers rely on this: a stray separator reaches their own checks as an empty part and is refused
// there.
std::vector<std::string> Split(const std::string& t, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = t.find(separator, from)) != std::string::npos; from = at + 1) parts.push_back(t.substr(from, at - from));
    parts.push_back(t.substr(from));
    return parts;
}

// Hz (1 to 20000) or a note name.
bool Pitch(const std::string& t, float* hz) {
    // A token that reads as a number is settled here; out of range it fails without being tried as
    // a note name.
    if (Number(t, hz)) return *hz >= 1 && *hz <= 20000;
    // Equal temperament around A4, key 69 at 440 Hz: C4 is key 60, nine semitones lower, so 440 *
    // 2^(-9/12) gives about 261.6 Hz.
    const int key = NoteKey(t);
    if (key < 0) return false;
    *hz = 440.0f * std::pow(2.0f, float(key - 69) / 12.0f);
    return true;
}

// Reads one to 16 points joined by ">". With allowZero the exact token "0" stands for an open band
// side; "0.0" still goes to Pitch and fails there, being below 1 Hz. Split yields at least one
// part, so success means at least one point.
bool Contour(const std::string& t, std::vector<float>* points, bool allowZero) {
    points->clear();
    for (const std::string& part : Split(t, '>')) {
        float hz = 0;
        if (allowZero && part == "0") hz = 0;
        else if (!Pitch(part, &hz)) return false;
        points->push_back(hz);
    }
    return points->size() <= 16;
}

bool Pair(const std::string& t, float* a, float* b) {
    const std::vector<std::string> parts = Split(t, ':');
    return parts.size() == 2 && Number(parts[0], a) && Number(parts[1], b);
}

// INSTRUMENT as a name or BANK:PROGRAM.
bool Instrument(const std::string& t, NoteLayer* note) {
    // Names are tried first; none of them holds a ":", so they can't be mistaken for BANK:PROGRAM.
    // A failed numeric form may leave the note partly filled, which is harmless as ParseLayer then
    // drops it.
    const int program = InstrumentByName(t);
    if (program >= 0) {
        note->bank = 0, note->program = program;
        return true;
    }
    const std::vector<std::string> parts = Split(t, ':');
    return parts.size() == 2 && Integer(parts[0], &note->bank) && Integer(parts[1], &note->program) &&
           note->bank >= 0 && note->bank <= 128 && note->program >= 0 && note->program <= 127;
}

// Values that ReadWords gathers for ParseLayer to copy into a layer. A time of -1 means the word
// was not given, which differs from an explicit 0; velocity and bend start at usable defaults
// instead.
struct Words {
    float start = -1, length = -1, step = -1;
    int velocity = 100;
    float bend = 0;
};

// The word-value pairs that follow a layer's own tokens, up to the end or a ":".
bool ReadWords(const std::vector<std::string>& t, size_t* i, SynthLayer* synth, Words* w, bool notes,
               std::string* message) {
    // Stops at a token that is exactly ":" and leaves *i on it, so the caller decides whether a
    // note list may follow. A colon inside a value, as in 1500:7000, doesn't end the loop. When a
    // word is repeated, the last value wins.
    while (*i < t.size() && t[*i] != ":") {
        const std::string word = t[(*i)++];
        if (*i >= t.size()) return (*message = "\"" + word + "\" needs a value"), false;
        const std::string value = t[(*i)++];
        float v = 0;
        // Parsed ahead for the branches that want a plain number. Failure is no error yet, since
        // values such as 1:1,2.76:0.3 are read by other means.
        const bool number = Number(value, &v);
        // Zero passes here because attack, decay and release may be 0; ParseLayer refuses a zero
        // length or step where one is required.
        const auto seconds = [&](float* out) {
            if (!number || v < 0 || v > kMaxSeconds) return (*message = "\"" + word + "\" needs seconds from 0 to 60"), false;
            *out = v;
            return true;
        };
        if (word == "at") {
            if (!seconds(&w->start)) return false;
        } else if (word == "for") {
            if (!seconds(&w->length)) return false;
        } else if (word == "step" && notes) {
            if (!seconds(&w->step)) return false;
        } else if (word == "velocity" && !synth) {
            // The range starts at 1 because a MIDI note-on with velocity 0 acts as a note-off.
            if (!Integer(value, &w->velocity) || w->velocity < 1 || w->velocity > 127)
                return (*message = "a velocity is 1 to 127"), false;
        } else if (word == "bend" && !synth && !notes) {
            // The limit equals kBendSemitones in EffectRender.cpp, the pitch wheel range set for a
            // bent note; a wider bend would be clamped there.
            if (!number || std::fabs(v) > 12) return (*message = "a bend is -12 to 12 semitones"), false;
            w->bend = v;
        } else if (synth && word == "volume") {
            if (!number || v < 0 || v > 1) return (*message = "a volume is 0 to 1"), false;
            synth->volume = v;
        } else if (synth && (word == "attack" || word == "decay" || word == "release")) {
            if (!seconds(word == "attack" ? &synth->attack : word == "decay" ? &synth->decay : &synth->release)) return false;
        } else if (synth && word == "partials" && synth->kind == SynthLayer::kTone) {
            // The layer starts with the default partial 1:1, which has to go before the listed
            // ones are added, or it would sound along with them.
            synth->partials.clear();
            for (const std::string& p : Split(value, ',')) {
                float ratio = 0, amplitude = 0;
                if (!Pair(p, &ratio, &amplitude) || ratio <= 0 || ratio > 64 || amplitude < 0 || amplitude > 1)
                    return (*message = "partials are RATIO:AMPLITUDE,... (ratio up to 64, amplitude 0 to 1)"), false;
                synth->partials.emplace_back(ratio, amplitude);
            }
            if (synth->partials.size() > 32) return (*message = "at most 32 partials"), false;
        } else if (synth && word == "vibrato" && synth->kind != SynthLayer::kNoise) {
            if (!Pair(value, &synth->vibratoRate, &synth->vibratoDepth) || synth->vibratoRate < 0 ||
                synth->vibratoRate > 100 || std::fabs(synth->vibratoDepth) > 12)
                return (*message = "a vibrato is HZ:SEMITONES (up to 100 Hz and 12 semitones)"), false;
        } else if (synth && word == "tremolo") {
            if (!Pair(value, &synth->tremoloRate, &synth->tremoloDepth) || synth->tremoloRate < 0 ||
                synth->tremoloRate > 200 || synth->tremoloDepth < 0 || synth->tremoloDepth > 1)
                return (*message = "a tremolo is HZ:DEPTH (up to 200 Hz, depth 0 to 1)"), false;
        } else if (synth && word == "band" && synth->kind == SynthLayer::kNoise) {
            // The colon is split before the contours: 200>800:0 gives a low side gliding from 200
            // to 800 Hz and an open high side.
            const std::vector<std::string> sides = Split(value, ':');
            if (sides.size() != 2 || !Contour(sides[0], &synth->low, true) || !Contour(sides[1], &synth->high, true))
                return (*message = "a band is LOW:HIGH in Hz, 0 for an open side"), false;
        } else {
            return (*message = "unknown word \"" + word + "\""), false;
        }
    }
    // A start can't be negative once given, so a value below 0 means "at" was missing.
    if (w->start < 0) return (*message = "a layer needs \"at START\""), false;
    return true;
}

// Turns one layer line into a synthesiser layer or notes appended to the effect. The kind picks
// which tokens come first, then ReadWords takes the pairs. The token list must not be empty.
bool ParseLayer(const std::vector<std::string>& t, Effect* effect, std::string* message) {
    const std::string& kind = t[0];
    Words w;
    size_t i = 1;
    if (kind == "tone" || kind == "noise" || kind == "voice") {
        SynthLayer layer;
        // Set before ReadWords runs, as the kind decides there whether partials, vibrato and band
        // are accepted.
        layer.kind = kind == "tone" ? SynthLayer::kTone : kind == "noise" ? SynthLayer::kNoise : SynthLayer::kVoice;
        if (layer.kind == SynthLayer::kVoice) {
            if (i >= t.size() || t[i].empty()) return (*message = "expected \"voice VOWELS PITCH\""), false;
            for (const std::string& v : Split(t[i], '>')) {
                if (v.size() != 1 || std::string("aeioum").find(v[0]) == std::string::npos)
                    return (*message = "vowels are a, e, i, o, u or m, joined by \">\""), false;
                layer.vowels += v;
            }
            if (layer.vowels.size() > 16) return (*message = "at most 16 vowels"), false;
            ++i;
        }
        if (layer.kind != SynthLayer::kNoise) {
            if (i >= t.size() || !Contour(t[i], &layer.pitch, false))
                return (*message = "a pitch is Hz (1 to 20000) or a note (A4, C#5, Eb3), or up to 16 joined by \">\""), false;
            ++i;
        }
        if (!ReadWords(t, &i, &layer, &w, false, message)) return false;
        if (i != t.size()) return (*message = "unexpected \":\""), false;
        // Catches both a missing "for", still -1, and an explicit "for 0".
        if (w.length <= 0) return (*message = "a layer needs \"for LENGTH\""), false;
        layer.start = w.start;
        layer.length = w.length;
        effect->synth.push_back(std::move(layer));
        return true;
    }
    NoteLayer note;
    if (kind == "drum") {
        if (i >= t.size() || (note.key = DrumByName(t[i])) < 0) return (*message = "not a drum of the standard kit"), false;
        // Bank 128 makes EffectRender.cpp play the note on the drum channel.
        note.bank = 128;
        ++i;
        if (!ReadWords(t, &i, nullptr, &w, false, message)) return false;
        if (i != t.size()) return (*message = "unexpected \":\""), false;
        note.start = w.start;
        // A drum needs no length; without one, or with 0, its note-off comes after half a second.
        note.length = w.length > 0 ? w.length : 0.5f;
        note.velocity = w.velocity;
        effect->notes.push_back(note);
        return true;
    }
    if (kind != "note" && kind != "notes") return (*message = "a layer is note, notes, drum, tone, noise or voice"), false;
    if (i >= t.size() || !Instrument(t[i], &note)) return (*message = "not a General MIDI instrument or BANK:PROGRAM"), false;
    ++i;
    if (kind == "note") {
        if (i >= t.size() || (note.key = NoteKey(t[i])) < 0) return (*message = "not a note (C4, F#5, Bb3)"), false;
        ++i;
        if (!ReadWords(t, &i, nullptr, &w, false, message)) return false;
        if (i != t.size()) return (*message = "unexpected \":\""), false;
        if (w.length <= 0) return (*message = "a note needs \"for LENGTH\""), false;
        note.start = w.start;
        note.length = w.length;
        note.velocity = w.velocity;
        note.bend = w.bend;
        effect->notes.push_back(note);
        return true;
    }
    // The flag admits "step", and here a ":" is the expected stopping place.
    if (!ReadWords(t, &i, nullptr, &w, true, message)) return false;
    if (w.step <= 0) return (*message = "notes need \"step STEP\""), false;
    if (i >= t.size()) return (*message = "the notes follow a \":\""), false;
    float at = w.start;
    // Starts past the ":" and moves the time on for rests too: from 0 with step 0.5, "E6 - B6"
    // places E6 at 0 and B6 at 1.0.
    for (++i; i < t.size(); ++i, at += w.step) {
        if (at > kMaxSeconds) return (*message = "the notes run past 60 seconds"), false;
        if (t[i] == "-") continue;
        NoteLayer n = note;
        if ((n.key = NoteKey(t[i])) < 0) return (*message = "\"" + t[i] + "\" is not a note (A4, C#5, Eb3) or a rest (-)"), false;
        n.start = at;
        // A length above the step makes notes overlap: step 0.07 with "for 0.4" keeps several
        // ringing together.
        n.length = w.length > 0 ? w.length : w.step;
        n.velocity = w.velocity;
        effect->notes.push_back(n);
    }
    return true;
}

}  // namespace

// Goes line by line: an unindented line opens an effect, an indented one adds to the latest.
// Effects are appended, and those read before a failure stay in the vector.
bool ParseEffects(const std::string& text, const std::string& fileName, std::vector<Effect>* effects,
                  content::SourceError* error) {
    std::vector<content::SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!content::ReadSourceLines(text, &lines, &errorLine, &message)) {
        *error = content::SourceError{fileName, errorLine, message};
        return false;
    }
    for (const content::SourceLine& line : lines) {
        const auto fail = [&](const std::string& m) {
            *error = content::SourceError{fileName, line.number, m};
            return false;
        };
        const std::optional<std::vector<std::string>> tokens = content::SplitTokens(line.text, &message);
        if (!tokens) return fail(message);
        const std::vector<std::string>& t = *tokens;
        if (line.indent == 0) {
            // The word, the path and each option pair make an even count: "sound PATH gain -4" has
            // four tokens.
            if (t[0] != "sound" || t.size() < 2 || t.size() % 2 != 0)
                return fail("expected \"sound PATH [gain DB] [loop SECONDS]\"");
            Effect effect;
            effect.path = t[1];
            effect.sourceFile = fileName;
            effect.sourceLine = line.number;
            // A misspelt option and a value out of range end in the same message. A loop of 0 is
            // refused because 0 in the effect means no loop.
            for (size_t i = 2; i < t.size(); i += 2) {
                float v = 0;
                if (t[i] == "gain" && Number(t[i + 1], &v) && std::fabs(v) <= 40) effect.gainDb = v;
                else if (t[i] == "loop" && Number(t[i + 1], &v) && v > 0 && v <= kMaxSeconds) effect.loopSeconds = v;
                else return fail("expected \"gain DB\" (-40 to 40) or \"loop SECONDS\" (up to 60)");
            }
            effects->push_back(std::move(effect));
            continue;
        }
        if (effects->empty()) return fail("a layer line must follow a \"sound\" line");
        if (!ParseLayer(t, &effects->back(), &message)) return fail(message);
    }
    // Checked once the lines are read, since an effect's layers come after its head line; the
    // error points back to that head line.
    for (const Effect& e : *effects) {
        if (e.synth.empty() && e.notes.empty()) {
            *error = content::SourceError{fileName, e.sourceLine, "the sound has no layers"};
            return false;
        }
    }
    return true;
}

// The latest end among the layers, 0 when there are none. RenderEffect adds the ring time to this
// to size its buffer.
float EffectLength(const Effect& effect) {
    float end = 0;
    for (const SynthLayer& s : effect.synth) end = std::max(end, s.start + s.length);
    for (const NoteLayer& n : effect.notes) end = std::max(end, n.start + n.length);
    return end;
}

}  // namespace sound
