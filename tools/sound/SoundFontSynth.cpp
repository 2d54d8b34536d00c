// FluidSynth behind the synthesiser interface.
#include "tools/sound/SoundFontSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace sound {
namespace {
// Counts both channels together: 8192 floats are 4096 frames each for left and right, or 64 whole
// blocks of 64.
constexpr size_t kDrainFrames = 2 * 64 * 64;
}  // namespace

struct SoundFontSynth::Parts {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // The synthesiser is built on the settings and must go before them. Either may be null when
    // Open gave up half way.
    ~Parts() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

std::unique_ptr<SoundFontSynth> SoundFontSynth::Open(const std::string& soundFont, int rate, bool roomEffects,
                                                     std::string* error) {
    // Only errors and warnings reach the build log.
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    std::unique_ptr<SoundFontSynth> out(new SoundFontSynth);
    // Parts is attached before anything can fail, so each early return below frees what was made
    // so far when out is dropped.
    out->mParts = std::make_unique<Parts>();
    out->mRate = rate;
    Parts& p = *out->mParts;
    p.settings = new_fluid_settings();
    if (p.settings == nullptr) return (*error = "the synthesiser's settings cannot be made"), nullptr;
    // The settings are filled in before new_fluid_synth, which reads them as it builds the
    // synthesiser.
    fluid_settings_setnum(p.settings, "synth.sample-rate", rate);
    fluid_settings_setint(p.settings, "synth.cpu-cores", 1);
    fluid_settings_setint(p.settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(p.settings, "synth.reverb.active", roomEffects ? 1 : 0);
    fluid_settings_setint(p.settings, "synth.chorus.active", roomEffects ? 1 : 0);
    fluid_settings_setint(p.settings, "synth.polyphony", 512);
    fluid_settings_setnum(p.settings, "synth.gain", 0.5);
    p.synth = new_fluid_synth(p.settings);
    if (p.synth == nullptr) return (*error = "the synthesiser cannot be made"), nullptr;
    // No instrument is chosen on loading: each one's samples load when a channel selects it.
    out->mFont = fluid_synth_sfload(p.synth, soundFont.c_str(), 0);
    if (out->mFont == FLUID_FAILED) return (*error = "cannot load the SoundFont " + soundFont), nullptr;
    return out;
}

// Defined here and not in the header because the unique_ptr needs the complete Parts to delete it.
SoundFontSynth::~SoundFontSynth() = default;

void SoundFontSynth::Silence() {
    // Channel -1 stands for all channels.
    fluid_synth_all_sounds_off(mParts->synth, -1);
    for (int channel = 0; channel < 16; ++channel) {
        fluid_synth_cc(mParts->synth, channel, 121, 0);  // reset all controllers
        // 8192 is the middle of the 14-bit range 0 to 16383, so no bend. The range is set back to
        // two semitones as well, undoing any SetBendRange from an earlier piece.
        fluid_synth_pitch_bend(mParts->synth, channel, 8192);
        fluid_synth_pitch_wheel_sens(mParts->synth, channel, 2);
    }
}

void SoundFontSynth::Send(const MidiEvent& m) {
    fluid_synth_t* s = mParts->synth;
    // The low four bits of the status are the channel and the high four the kind of message: 0x93
    // is a note-on for channel index 3.
    const int channel = m.status & 0x0F;
    switch (m.status & 0xF0) {
        case 0x80: fluid_synth_noteoff(s, channel, m.data1); break;
        case 0x90:
            // By MIDI convention a note-on with velocity 0 is a note-off.
            if (m.data2 == 0) fluid_synth_noteoff(s, channel, m.data1);
            else fluid_synth_noteon(s, channel, m.data1, m.data2);
            break;
        case 0xA0: fluid_synth_key_pressure(s, channel, m.data1, m.data2); break;
        case 0xB0: fluid_synth_cc(s, channel, m.data1, m.data2); break;
        case 0xC0: fluid_synth_program_change(s, channel, m.data1); break;
        case 0xD0: fluid_synth_channel_pressure(s, channel, m.data1); break;
        // The bend comes as two 7-bit halves, low half first: data1 0 and data2 64 give 8192, the
        // centre.
        case 0xE0: fluid_synth_pitch_bend(s, channel, m.data1 | (m.data2 << 7)); break;
        default: break;
    }
}

// Names the font, bank and program outright, while a program change through Send works with the
// bank the channel already has.
bool SoundFontSynth::SelectInstrument(int channel, int bank, int program) {
    return fluid_synth_program_select(mParts->synth, channel, unsigned(mFont), unsigned(bank), unsigned(program)) ==
           FLUID_OK;
}

void SoundFontSynth::SetBendRange(int channel, int semitones) {
    fluid_synth_pitch_wheel_sens(mParts->synth, channel, semitones);
}

void SoundFontSynth::Render(size_t frames, float* left, float* right) {
    // The synthesiser takes at most a few thousand frames a call.
    constexpr size_t kStep = 4096;
    for (size_t done = 0; done < frames;) {
        // 10000 frames go out as 4096, 4096 and 1808. The two outputs are separate buffers, each
        // written from offset 0 with a step of 1.
        const size_t n = std::min(kStep, frames - done);
        fluid_synth_write_float(mParts->synth, int(n), left + done, 0, 1, right + done, 0, 1);
        done += n;
    }
}

std::vector<float> RenderMessages(SoundFontSynth& synth, const std::vector<MidiEvent>& messages, double seconds) {
    synth.Silence();
    {
        // What the voices cut off still give out (their last moments fade rather than stop) is
        // let out before this render begins.
        std::vector<float> drain(kDrainFrames);
        // The first half of the buffer takes the left channel and the second half the right, and
        // both are thrown away. The length is a whole number of blocks, so the render proper still
        // starts on a block.
        synth.Render(kDrainFrames / 2, drain.data(), drain.data() + kDrainFrames / 2);
    }
    // Whole blocks of the synthesiser, so the next render starts on a block too.
    constexpr size_t kBlock = 64;
    // A negative length counts as zero and gives an empty result.
    const size_t wanted = size_t(std::ceil(std::max(0.0, seconds) * synth.Rate()));
    // Rounded up to whole blocks: one second at 44100 Hz wants 44100 frames and renders 44160.
    const size_t frames = (wanted + kBlock - 1) / kBlock * kBlock;
    std::vector<float> left(frames), right(frames);
    size_t at = 0;
    for (const MidiEvent& m : messages) {
        // Times round to the nearest frame, then down to the start of its block: 0.01 s at 44100
        // Hz is frame 441 and falls due at 384. Messages past the end are held to the last frame,
        // so they are still sent but add nothing to this result.
        const size_t due =
            std::min(frames, size_t(std::llround(std::max(0.0, m.seconds) * synth.Rate())) / kBlock * kBlock);
        // The position never moves back. Messages due in the same block are sent in list order
        // with no rendering between them, and one listed after a later message is sent at the
        // position already reached.
        if (due > at) {
            synth.Render(due - at, left.data() + at, right.data() + at);
            at = due;
        }
        synth.Send(m);
    }
    if (frames > at) synth.Render(frames - at, left.data() + at, right.data() + at);
    // Only the wanted frames are copied; the padding up to the whole block is dropped here.
    std::vector<float> stereo(wanted * 2);
    for (size_t i = 0; i < wanted; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
    }
    return stereo;
}

}  // namespace sound
