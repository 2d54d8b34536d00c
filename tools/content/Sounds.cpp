// Reading sound descriptions and mixing their voices.
#include "tools/content/Sounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tools/content/SourceLines.h"

namespace content {
namespace {

// Bounds every number in a timing list, the end of a note sequence and the length of the mix. At
// 48000 Hz it allows 28.8 million samples.
constexpr float kMaxSeconds = 600.0f;

// Accepts a number only when it fills the whole token, so "5x" fails. The parser also takes "inf"
// and "nan", which the last test turns away. The target may have been written even when the result
// is false.
bool ParseNumber(const std::string& t, float* v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), *v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(*v);
}

// A frequency in Hz, or a note name: letter, optional # or b, octave (A4 = 440 Hz).
bool ParseFrequency(const std::string& t, float* hz) {
    // A token that reads as a number is settled here and never tried as a note name; both limits
    // are exclusive.
    if (ParseNumber(t, hz)) return *hz > 0 && *hz < 20000;
    if (t.size() < 2) return false;
    // Semitones above C within an octave, indexed by letter from A, which is why the table starts
    // with 9.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = t[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    // The size check above guarantees a second character. The accidental may leave 0 to 11: Cb
    // gives -1, which lands on the B of the octave below.
    size_t i = 1;
    if (t[i] == '#') ++semitone, ++i;
    else if (t[i] == 'b') --semitone, ++i;
    int octave = 0;
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), octave);
    // The octave must be present and end the token, so "C#" and "A4x" both fail. The highest name,
    // B#9, is about 16744 Hz, so notes stay inside the range allowed for plain numbers.
    if (i >= t.size() || r.ec != std::errc() || r.ptr != t.data() + t.size() || octave < 0 || octave > 9) return false;
    // Semitones from A4, where A is 9 in the table. C#5 gives 1 - 9 + 12 = 4, so 440 * 2^(4/12) is
    // about 554.4 Hz.
    const int fromA4 = semitone - 9 + (octave - 4) * 12;
    *hz = 440.0f * std::pow(2.0f, float(fromA4) / 12.0f);
    return true;
}

// Noise is left out of the table because it has its own line kind and takes no frequency, so "tone
// noise" is refused.
bool ParseWave(const std::string& t, Voice::Wave* wave) {
    static const std::pair<const char*, Voice::Wave> kWaves[] = {
        {"sine", Voice::kSine}, {"square", Voice::kSquare}, {"triangle", Voice::kTriangle}, {"saw", Voice::kSaw}};
    for (const auto& w : kWaves) {
        if (t == w.first) {
            *wave = w.second;
            return true;
        }
    }
    return false;
}

// The words after the wave and frequency: at, for, step, volume, attack, release.
bool ParseTiming(const std::vector<std::string>& t, size_t* i, Voice* v, float* step, std::string* message) {
    // A null step means a tone or noise line, which takes "for"; otherwise the line is a note
    // sequence, which takes "step". Either word counts as the length. Words may come in any order,
    // and a repeated one overwrites the earlier value.
    bool haveStart = false, haveLength = false;
    // Stops at the ":" without consuming it, so the caller can tell whether notes follow.
    while (*i < t.size() && t[*i] != ":") {
        const std::string word = t[(*i)++];
        float value = 0;
        // The number is read before the word is recognised, so an unknown word without a number
        // gets this message rather than the one below.
        if (*i >= t.size() || !ParseNumber(t[*i], &value) || value < 0 || value > kMaxSeconds) {
            *message = "\"" + word + "\" needs a number from 0 to 600";
            return false;
        }
        ++*i;
        if (word == "at") v->start = value, haveStart = true;
        else if (word == "for" && step == nullptr) v->length = value, haveLength = true;
        else if (word == "step" && step != nullptr) *step = value, haveLength = true;
        else if (word == "volume") v->volume = std::min(value, 1.0f);
        else if (word == "attack") v->attack = value;
        else if (word == "release") v->release = value;
        else {
            *message = "unknown word \"" + word + "\"";
            return false;
        }
    }
    // A zero length or step is refused as well as a missing one; the step also moves the note loop
    // forward.
    if (!haveStart || !haveLength || (step ? *step : v->length) <= 0) {
        *message = step ? "notes need \"at START step STEP\"" : "a voice needs \"at START for LENGTH\"";
        return false;
    }
    return true;
}

// Adds one voice for a tone or noise line and one for each sounded note of a notes line. The
// tokens must not be empty, since the first one selects the kind.
bool ParseVoiceLine(const std::vector<std::string>& t, Sound* sound, std::string* message) {
    Voice v;
    size_t i = 1;
    if (t[0] == "tone") {
        if (t.size() < 3 || !ParseWave(t[1], &v.wave)) {
            *message = "expected \"tone WAVE FREQ\" with WAVE sine, square, triangle or saw";
            return false;
        }
        // Without a '>' the position is npos, and the substring below is then the whole token.
        const size_t slide = t[2].find('>');
        const bool fromOk = ParseFrequency(t[2].substr(0, slide), &v.from);
        // A tone without a slide ends where it began; the second parse replaces this only when a
        // '>' was found.
        v.to = v.from;
        if (!fromOk || (slide != std::string::npos && !ParseFrequency(t[2].substr(slide + 1), &v.to))) {
            *message = "a frequency is Hz (0 to 20000) or a note such as A4, C#5, Eb3";
            return false;
        }
        i = 3;
        if (!ParseTiming(t, &i, &v, nullptr, message)) return false;
    } else if (t[0] == "noise") {
        v.wave = Voice::kNoise;
        if (!ParseTiming(t, &i, &v, nullptr, message)) return false;
    } else if (t[0] == "notes") {
        if (t.size() < 2 || !ParseWave(t[1], &v.wave)) {
            *message = "expected \"notes WAVE\" with WAVE sine, square, triangle or saw";
            return false;
        }
        i = 2;
        float step = 0;
        if (!ParseTiming(t, &i, &v, &step, message)) return false;
        // The timing parser returns either at the ":" or at the end of the line, so being in range
        // here means the current token is the ":".
        if (i >= t.size()) {
            *message = "the notes follow a \":\"";
            return false;
        }
        float at = v.start;
        // The time advances in the loop header, so a rest that skips the body still takes its
        // step. With start 0 and step 0.25, "C4 - E4" puts C4 at 0 and E4 at 0.5.
        for (++i; i < t.size(); ++i, at += step) {
            if (at + step > kMaxSeconds) {
                *message = "the notes run past 600 seconds";
                return false;
            }
            if (t[i] == "-") continue;
            // Each note starts as a copy of the line's wave, volume and envelope; only pitch,
            // start and length differ.
            Voice note = v;
            if (!ParseFrequency(t[i], &note.from)) {
                *message = "\"" + t[i] + "\" is not a note (A4, C#5, Eb3) or a rest (-)";
                return false;
            }
            note.to = note.from;
            note.start = at;
            note.length = step;
            sound->voices.push_back(note);
        }
        return true;
    } else {
        *message = "a voice line is tone, noise or notes";
        return false;
    }
    // Catches a ":" on a tone or noise line, where the timing parser stopped early.
    if (i != t.size()) {
        *message = "unexpected \"" + t[i] + "\"";
        return false;
    }
    sound->voices.push_back(v);
    return true;
}

}  // namespace

// Appends sounds as their head lines are read, so after a failure the vector still holds those
// read before the bad line.
bool ParseSounds(const std::string& text, const std::string& fileName, std::vector<Sound>* sounds, SourceError* error) {
    std::vector<SourceLine> lines;
    int errorLine = 0;
    std::string message;
    if (!ReadSourceLines(text, &lines, &errorLine, &message)) {
        *error = SourceError{fileName, errorLine, message};
        return false;
    }
    for (const SourceLine& line : lines) {
        auto fail = [&](const std::string& m) {
            *error = SourceError{fileName, line.number, m};
            return false;
        };
        const std::optional<std::vector<std::string>> tokens = SplitTokens(line.text, &message);
        if (!tokens) return fail(message);
        // There is at least one token, because the line reader drops blank lines; the uses of the
        // first token rely on that.
        const std::vector<std::string>& t = *tokens;
        // No indentation starts a new sound; any indentation at all makes a voice line of the
        // latest one.
        if (line.indent == 0) {
            Sound sound;
            sound.sourceFile = fileName;
            sound.sourceLine = line.number;
            if (t[0] != "sound" || (t.size() != 2 && t.size() != 4)) return fail("expected \"sound PATH [rate HZ]\"");
            sound.path = t[1];
            if (t.size() == 4) {
                const auto r = std::from_chars(t[3].data(), t[3].data() + t[3].size(), sound.rate);
                if (t[2] != "rate" || r.ec != std::errc() || r.ptr != t[3].data() + t[3].size() || sound.rate < 8000 ||
                    sound.rate > 48000)
                    return fail("a rate is 8000 to 48000");
            }
            sounds->push_back(std::move(sound));
            continue;
        }
        if (sounds->empty()) return fail("a voice line must follow a \"sound\" line");
        if (!ParseVoiceLine(t, &sounds->back(), &message)) return fail(message);
    }
    // Checked after all lines, since voices come later than the head. A notes line made only of
    // rests adds no voice and ends up here too.
    for (const Sound& s : *sounds) {
        if (s.voices.empty()) {
            *error = SourceError{fileName, s.sourceLine, "the sound has no voices"};
            return false;
        }
    }
    return true;
}

// Adds every voice into one float buffer and converts to 16 bits only at the end, so overlapping
// voices sum before clipping. The buffer reaches to the end of the voice that finishes last.
std::vector<int16_t> SynthesizeSound(const Sound& sound) {
    float seconds = 0;
    for (const Voice& v : sound.voices) seconds = std::max(seconds, v.start + v.length);
    // Rounded up while each voice's own count is cut down: 0.05 s at 22050 Hz is 1102.5, giving
    // 1103 samples of which the voice fills 1102.
    const size_t count = size_t(std::ceil(std::min(seconds, kMaxSeconds) * float(sound.rate)));
    std::vector<float> mix(count, 0.0f);
    uint32_t noise = 0x12345678u;  // one fixed generator: the same samples every build
    for (const Voice& v : sound.voices) {
        const size_t first = size_t(v.start * float(sound.rate));
        const size_t n = size_t(v.length * float(sound.rate));
        // Counts cycles and is summed sample by sample, so a sliding frequency bends the wave
        // without jumps. Every voice starts at zero.
        double phase = 0;
        // The second test keeps a voice inside the buffer when its end was cut at the maximum
        // length.
        for (size_t k = 0; k < n && first + k < count; ++k) {
            const float t = float(k) / float(sound.rate);
            // Runs from 0 at the first sample to 1 at the last; a single sample would otherwise
            // divide by zero.
            const float progress = n > 1 ? float(k) / float(n - 1) : 0.0f;
            float env = 1.0f;
            if (v.attack > 0 && t < v.attack) env = t / v.attack;
            const float left = v.length - t;
            // The smaller factor wins where attack and release overlap in a short voice. With a
            // release of 0.02 and 0.01 s left, the factor is 0.5.
            if (v.release > 0 && left < v.release) env = std::min(env, left / v.release);
            float s = 0;
            const double p = phase - std::floor(phase);
            switch (v.wave) {
                case Voice::kSine: s = float(std::sin(2.0 * M_PI * p)); break;
                case Voice::kSquare: s = p < 0.5 ? 0.6f : -0.6f; break;
                // Rises from -1 at phase 0 to 1 at 0.5, then falls back to -1.
                case Voice::kTriangle: s = float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p); break;
                case Voice::kSaw: s = float(2 * p - 1) * 0.7f; break;
                case Voice::kNoise:
                    // The state is shared by all noise voices, so changing one also changes the
                    // samples of those after it.
                    noise = noise * 1664525u + 1013904223u;
                    // The top 24 bits, 0 to 2^24 - 1, fit a float exactly and map to -1 up to just
                    // below 1.
                    s = float(noise >> 8) / float(1 << 23) - 1.0f;
                    break;
            }
            const float hz = v.from + (v.to - v.from) * progress;
            phase += double(hz) / sound.rate;
            mix[first + k] += s * env * v.volume;
        }
    }
    std::vector<int16_t> samples(count);
    // Clamping must come before the conversion, since summed voices can pass 1 and would not fit.
    // Full scale becomes 32767 or -32767.
    for (size_t i = 0; i < count; ++i) samples[i] = int16_t(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return samples;
}

}  // namespace content
