#pragma once
// The SoundFont synthesiser (FluidSynth) set up for renders that give the same samples every
// run: one thread, no audio driver, samples loaded as their instruments are chosen. Channel
// 10 (index 9) plays the drum kits of bank 128.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tools/sound/MidiFile.h"

namespace sound {

class SoundFontSynth {
public:
    // roomEffects: the synthesiser's reverb and chorus.
    static std::unique_ptr<SoundFontSynth> Open(const std::string& soundFont, int rate, bool roomEffects,
                                                std::string* error);
    ~SoundFontSynth();
    SoundFontSynth(const SoundFontSynth&) = delete;
    SoundFontSynth& operator=(const SoundFontSynth&) = delete;

    int Rate() const { return mRate; }
    // Every voice cut, every channel's controllers and pitch wheel back to their defaults (the
    // chosen instruments stay: choosing the defaults again would load samples no one plays).
    void Silence();
    // A channel message (status 0x80..0xEF with its data bytes).
    void Send(const MidiEvent& message);
    // False when the SoundFont has no such instrument.
    bool SelectInstrument(int channel, int bank, int program);
    void SetBendRange(int channel, int semitones);
    // Renders the next frames into two channels.
    void Render(size_t frames, float* left, float* right);

private:
    SoundFontSynth() = default;
    struct Parts;
    std::unique_ptr<Parts> mParts;
    int mRate = 44100;
    int mFont = -1;
};

// Plays timed messages from a silenced synthesiser and returns `seconds` of interleaved stereo
// samples; a message falls on the 64-frame block its time rounds into, so the same messages
// give the same samples whatever was rendered before.
std::vector<float> RenderMessages(SoundFontSynth& synth, const std::vector<MidiEvent>& messages, double seconds);

}  // namespace sound
