// Rendering the synthesiser's layers.
#include "tools/sound/LayeredSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sound {
namespace {

// AddSynthLayer turns a layer's start and length into a range of frames clipped to the mix, then
// hands that range to the generator for the layer's kind. Each generator counts time from the
// layer's own start and adds to what the mix already holds, so layers may overlap in any order.
// Tones and voices take their pitch from PitchAt at every frame, and all three kinds take their
// level from Envelope. Filter and formant settings cost more, so they are renewed only every
// kControlFrames frames, beginning with the first. Oscillator phases and filter histories are
// local to one call, so layers share nothing but the mix.
constexpr double kTwoPi = 6.283185307179586;
constexpr int kControlFrames = 32;  // filters and formants follow their contours at this step

// A contour's value at progress p (0..1): its points equally spaced, glided through on a
// logarithmic scale (pitch) or a linear one.
float ContourAt(const std::vector<float>& points, float p, bool logarithmic) {
    if (points.empty()) return 0;
    if (points.size() == 1) return points[0];
    const float x = std::clamp(p, 0.0f, 1.0f) * float(points.size() - 1);
    // At p = 1 with three points x is 2, so i is held at 1 and f becomes 1, which yields the last
    // point without reading past it. The early returns guarantee the two points that size() - 2
    // needs.
    const size_t i = std::min(size_t(x), points.size() - 2);
    const float f = x - float(i);
    const float a = points[i], b = points[i + 1];
    // Equal steps of f give equal ratios: halfway from 200 to 800 is 400, where the linear scale
    // gives 500. A zero or negative end has no logarithm and falls through to the linear form.
    if (logarithmic && a > 0 && b > 0) return a * std::pow(b / a, f);
    return a + (b - a) * f;
}

float Envelope(const SynthLayer& l, float t) {
    float e = 1.0f;
    if (l.attack > 0 && t < l.attack) e = t / l.attack;
    // The decay time is the time to fall by 60 dB: the factor is 0.001 at t = decay and about
    // 0.032 at half of it.
    if (l.decay > 0) e *= std::pow(10.0f, -3.0f * t / l.decay);
    const float left = l.length - t;
    // The release is counted back from the layer's end, so it multiplies whatever attack and decay
    // have left. The floor at zero covers a last frame that rounding puts just past the length.
    if (l.release > 0 && left < l.release) e *= std::max(0.0f, left / l.release);
    // The factor swings between 1 and 1 - tremoloDepth, so tremolo only ever lowers the level.
    if (l.tremoloDepth > 0) e *= 1.0f - l.tremoloDepth * (0.5f + 0.5f * std::sin(float(kTwoPi) * l.tremoloRate * t));
    return e;
}

float PitchAt(const SynthLayer& l, float t) {
    // A layer of zero length renders no frames, so this division is not reached for it.
    float hz = ContourAt(l.pitch, t / l.length, true);
    // Depth is in semitones to either side: a depth of 1 moves the pitch by at most a factor of
    // 2^(1/12), about 1.059.
    if (l.vibratoDepth != 0) hz *= std::pow(2.0f, l.vibratoDepth / 12.0f * std::sin(float(kTwoPi) * l.vibratoRate * t));
    return hz;
}

// A second-order filter (the audio cookbook's), low- or high-pass at Q 0.707.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Only the coefficients change here. The history in x1 to y2 stays, so a filter can be retuned
    // in the middle of a sound without restarting. The clamp keeps w below pi, where the design
    // still holds.
    void Set(bool highPass, float hz, int rate) {
        const float w = float(kTwoPi) * std::clamp(hz, 10.0f, 0.45f * float(rate)) / float(rate);
        const float alpha = std::sin(w) / (2.0f * 0.7071f), c = std::cos(w), a0 = 1 + alpha;
        b1 = (highPass ? -(1 + c) : (1 - c)) / a0;
        b0 = b2 = (highPass ? (1 + c) : (1 - c)) / 2 / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be shifted before the newer ones overwrite them, and y is computed
        // first because it needs the old history.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

struct Formants {
    float f[3], gain[3];
};

// Formant frequencies and weights of the vowels (and of a closed hum, "m").
Formants VowelFormants(char v) {
    switch (v) {
        case 'a': return {{800, 1150, 2900}, {1.0f, 0.6f, 0.25f}};
        case 'e': return {{500, 1750, 2600}, {1.0f, 0.5f, 0.25f}};
        case 'i': return {{300, 2300, 3000}, {1.0f, 0.35f, 0.25f}};
        case 'o': return {{480, 820, 2600}, {1.0f, 0.55f, 0.12f}};
        case 'u': return {{330, 750, 2400}, {1.0f, 0.3f, 0.08f}};
        default: return {{250, 1100, 2300}, {1.0f, 0.08f, 0.03f}};  // m
    }
}

// Vowels are spread evenly over the layer and blended in pairs: for "ai" at p = 0.25 the first
// formant is 800 + (300 - 800) * 0.25 = 675 Hz. The string must hold at least one letter, since
// size() - 1 wraps on an empty one.
Formants FormantsAt(const std::string& vowels, float p) {
    const float x = std::clamp(p, 0.0f, 1.0f) * float(vowels.size() - 1);
    const size_t i = vowels.size() > 1 ? std::min(size_t(x), vowels.size() - 2) : 0;
    const float f = vowels.size() > 1 ? x - float(i) : 0;
    const Formants a = VowelFormants(vowels[i]), b = VowelFormants(vowels[std::min(i + 1, vowels.size() - 1)]);
    Formants out;
    for (int k = 0; k < 3; ++k) {
        out.f[k] = a.f[k] + (b.f[k] - a.f[k]) * f;
        out.gain[k] = a.gain[k] + (b.gain[k] - a.gain[k]) * f;
    }
    return out;
}

void AddTone(const SynthLayer& l, int rate, size_t first, size_t count, std::vector<float>* mix) {
    // Phases are counted in cycles and accumulated frame by frame. Computing the sine from hz * t
    // instead would make the wave jump whenever the pitch moves.
    std::vector<double> phase(l.partials.size(), 0.0);
    for (size_t k = 0; k < count; ++k) {
        const float t = float(k) / float(rate);
        const float hz = PitchAt(l, t);
        float s = 0;
        for (size_t p = 0; p < l.partials.size(); ++p) {
            const float f = hz * l.partials[p].first;
            // A partial too near half the sample rate would alias, so it is left out, but its
            // phase still advances and it can return in step when the pitch falls.
            if (f < 0.45f * float(rate)) s += l.partials[p].second * float(std::sin(kTwoPi * phase[p]));
            phase[p] += double(f) / rate;
            phase[p] -= std::floor(phase[p]);
        }
        (*mix)[first + k] += s * Envelope(l, t) * l.volume;
    }
}

void AddNoise(const SynthLayer& l, int index, int rate, size_t first, size_t count, std::vector<float>* mix) {
    uint32_t state = 0x9E3779B9u * uint32_t(index + 1) + 0x7F4A7C15u;
    Biquad low[2], high[2];  // two stages each: 24 dB an octave
    // A contour that is empty or nowhere above zero switches its filter off. Here low is the
    // band's lower edge, so it drives the high-pass stages, and high drives the low-pass ones.
    const bool haveLow = !l.low.empty() && *std::max_element(l.low.begin(), l.low.end()) > 0;
    const bool haveHigh = !l.high.empty() && *std::max_element(l.high.begin(), l.high.end()) > 0;
    for (size_t k = 0; k < count; ++k) {
        const float t = float(k) / float(rate);
        if (k % kControlFrames == 0) {
            const float p = t / l.length;
            for (Biquad& b : low) b.Set(true, std::max(10.0f, ContourAt(l.low, p, true)), rate);
            for (Biquad& b : high) b.Set(false, haveHigh ? ContourAt(l.high, p, true) : 0.45f * float(rate), rate);
        }
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits are used, as the low bits of such a generator repeat quickly. They
        // span 0 to 2^24 - 1, which maps to -1 up to just under 1.
        float s = float(state >> 8) / float(1 << 23) - 1.0f;
        if (haveLow) s = low[1].Run(low[0].Run(s));
        if (haveHigh) s = high[1].Run(high[0].Run(s));
        (*mix)[first + k] += s * Envelope(l, t) * l.volume;
    }
}

void AddVoice(const SynthLayer& l, int rate, size_t first, size_t count, std::vector<float>* mix) {
    constexpr int kMaxHarmonics = 48;
    float amplitude[kMaxHarmonics] = {};
    int harmonics = 0;
    double phase = 0;
    for (size_t k = 0; k < count; ++k) {
        const float t = float(k) / float(rate);
        const float hz = PitchAt(l, t);
        if (k % kControlFrames == 0) {
            // Each harmonic weighted by the formants' resonances around it, on a falling source.
            const Formants f = FormantsAt(l.vowels, t / l.length);
            harmonics = 0;
            float total = 0;
            // Harmonics stop at 48, at 6000 Hz or near half the sample rate, whichever comes
            // first: a 200 Hz voice gets 29, a 100 Hz voice all 48.
            for (int h = 1; h <= kMaxHarmonics && float(h) * hz < std::min(6000.0f, 0.45f * float(rate)); ++h) {
                const float fh = float(h) * hz;
                float a = 0;
                for (int j = 0; j < 3; ++j) {
                    // The resonances widen with pitch, because the harmonics of a high voice lie
                    // further apart and could otherwise miss a formant. At 200 Hz the widths are
                    // 120, 160 and 200 Hz, and a harmonic one width away gets half the gain.
                    const float width = 90.0f + 40.0f * float(j) + 0.15f * hz;
                    const float d = (fh - f.f[j]) / width;
                    a += f.gain[j] / (1.0f + d * d);
                }
                amplitude[h - 1] = a / std::sqrt(float(h));
                total += amplitude[h - 1];
                harmonics = h;
            }
            // About the same level whatever the pitch and vowel.
            if (total > 0) {
                // The weights now sum to 1, which bounds the summed harmonics to about 1 before
                // the output gain.
                for (int h = 0; h < harmonics; ++h) amplitude[h] /= total;
            }
        }
        // sin(h x) for every h by the recurrence sin((h+1)x) = 2 cos x sin(hx) - sin((h-1)x).
        const double x = kTwoPi * phase;
        // This takes one sine and one cosine a frame instead of a sine for each harmonic. Starting
        // afresh from x every frame keeps rounding errors from building up over the sound.
        const double c2 = 2.0 * std::cos(x);
        double previous = 0, current = std::sin(x), s = 0;
        for (int h = 0; h < harmonics; ++h) {
            s += amplitude[h] * current;
            const double next = c2 * current - previous;
            previous = current;
            current = next;
        }
        phase += double(hz) / rate;
        // Dropping whole cycles changes no harmonic, since each is a whole multiple of this phase.
        phase -= std::floor(phase);
        (*mix)[first + k] += float(s) * 1.5f * Envelope(l, t) * l.volume;
    }
}

}  // namespace

void AddSynthLayer(const SynthLayer& layer, int index, int rate, std::vector<float>* mix) {
    const size_t first = size_t(std::llround(double(layer.start) * rate));
    const size_t wanted = size_t(std::llround(double(layer.length) * rate));
    // This test must come before the subtraction below, which would wrap for a layer starting
    // beyond the mix. A layer that merely runs over the end is cut there.
    if (first >= mix->size()) return;
    const size_t count = std::min(wanted, mix->size() - first);
    switch (layer.kind) {
        case SynthLayer::kTone: AddTone(layer, rate, first, count, mix); break;
        case SynthLayer::kNoise: AddNoise(layer, index, rate, first, count, mix); break;
        case SynthLayer::kVoice: AddVoice(layer, rate, first, count, mix); break;
    }
}

}  // namespace sound
