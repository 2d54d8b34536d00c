// Rendering effects: notes through the SoundFont, layers through the synthesiser.
#include "tools/sound/EffectRender.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/sound/LayeredSynth.h"
#include "tools/sound/Loudness.h"
#include "tools/sound/Shaping.h"

namespace sound {
namespace {

constexpr float kRingSeconds = 3.0f;  // rendered past the last layer for the notes to die away
// The SoundFont plays a note at velocity 100 about as loud as a synthesiser layer at volume 0.5.
constexpr float kNoteGain = 4.0f;
// A sound ends where its ring has fallen this far below its peak, faded over kFadeSeconds.
constexpr float kTailBelowPeak = 0.003f;  // -50 dB
constexpr float kFadeSeconds = 0.08f;
constexpr int kBendSemitones = 12;
constexpr int kDrumChannel = 9;

// The notes as timed messages. Each instrument gets a channel of its own, and so does each
// bent note; the drums play on the drum channel.
bool NoteMessages(const Effect& effect, SoundFontSynth& synth, std::vector<MidiEvent>* messages, std::string* error) {
    std::map<std::pair<int, int>, int> channelOf;
    int nextChannel = 0;
    const auto takeChannel = [&]() {
        if (nextChannel == kDrumChannel) ++nextChannel;
        return nextChannel < 16 ? nextChannel++ : -1;
    };
    std::vector<MidiEvent> out;
    const auto add = [&](float seconds, uint8_t status, int d1, int d2) {
        out.push_back(MidiEvent{seconds, status, uint8_t(d1), uint8_t(d2)});
    };
    for (const NoteLayer& n : effect.notes) {
        int channel = kDrumChannel;
        if (n.bank != 128) {
            const auto key = std::make_pair(n.bank, n.program);
            const auto found = channelOf.find(key);
            if (found != channelOf.end() && n.bend == 0) {
                channel = found->second;
            } else {
                channel = takeChannel();
                if (channel < 0) return (*error = "more than 15 instruments and bent notes in one sound"), false;
                if (n.bend == 0) channelOf[key] = channel;
                if (!synth.SelectInstrument(channel, n.bank, n.program))
                    return (*error = "the SoundFont has no instrument " + std::to_string(n.bank) + ":" +
                                     std::to_string(n.program)),
                           false;
            }
        } else if (!synth.SelectInstrument(kDrumChannel, 128, 0)) {
            return (*error = "the SoundFont has no standard drum kit"), false;
        }
        const uint8_t c = uint8_t(channel);
        if (n.bend != 0) {
            // Pitch wheel range by registered parameter 0, then the glide in 10 ms steps.
            add(0, 0xB0 | c, 101, 0);
            add(0, 0xB0 | c, 100, 0);
            add(0, 0xB0 | c, 6, kBendSemitones);
            add(0, 0xB0 | c, 38, 0);
            for (float t = 0; t <= n.length + 1e-4f; t += 0.01f) {
                const float semitones = n.bend * std::min(1.0f, t / n.length);
                const int wheel = std::clamp(int(std::lround(8192 + semitones / kBendSemitones * 8191)), 0, 16383);
                add(n.start + t, 0xE0 | c, wheel & 0x7F, wheel >> 7);
            }
        }
        add(n.start, 0x90 | c, n.key, n.velocity);
        add(n.start + n.length, 0x80 | c, n.key, 0);
    }
    std::stable_sort(out.begin(), out.end(), [](const MidiEvent& a, const MidiEvent& b) { return a.seconds < b.seconds; });
    *messages = std::move(out);
    return true;
}

}  // namespace

bool RenderEffect(const Effect& effect, SoundFontSynth& synth, const EffectLevels& levels, RenderedEffect* out,
                  std::string* error) {
    const int rate = synth.Rate();
    const float length = EffectLength(effect) + kRingSeconds;
    std::vector<float> mono(size_t(std::ceil(length * float(rate))), 0.0f);
    if (!effect.notes.empty()) {
        std::vector<MidiEvent> messages;
        if (!NoteMessages(effect, synth, &messages, error)) return false;
        // A sample's first note in a synthesiser sounds a little different from its later ones:
        // the notes play once unheard, so an effect renders the same whatever rendered before.
        RenderMessages(synth, messages, length);
        const std::vector<float> stereo = RenderMessages(synth, messages, length);
        for (size_t i = 0; i < mono.size() && 2 * i + 1 < stereo.size(); ++i)
            mono[i] = 0.5f * kNoteGain * (stereo[2 * i] + stereo[2 * i + 1]);
    }
    for (size_t i = 0; i < effect.synth.size(); ++i) AddSynthLayer(effect.synth[i], int(i), rate, &mono);

    if (effect.loopSeconds > 0) FoldIntoLoop(&mono, 1, size_t(std::llround(double(effect.loopSeconds) * rate)));
    else TrimTail(&mono, 1, kTailBelowPeak * SamplePeak(mono), size_t(kFadeSeconds * float(rate)));
    if (mono.empty() || SamplePeak(mono) <= 0) return (*error = "the sound is silent"), false;

    // The common loudness, lowered where the peak would pass the ceiling; the effect's own
    // trim after that, never above the ceiling either.
    const double loudness = MaxMomentaryLoudness(mono, 1, rate);
    const double peak = ToDecibels(SamplePeak(mono));
    const double ceilingGain = levels.ceiling - peak;
    const double gainDb = std::min(std::min(levels.loudness - loudness, ceilingGain) + effect.gainDb, ceilingGain);
    ApplyGain(&mono, FromDecibels(gainDb));
    out->loudness = MaxMomentaryLoudness(mono, 1, rate);
    out->peak = ToDecibels(SamplePeak(mono));
    out->samples = ToPcm16(mono);
    return true;
}

}  // namespace sound
