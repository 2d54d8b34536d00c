#pragma once
// A sound effect rendered into the 16-bit mono samples of its file: its notes on the
// SoundFont's instruments (dry), its synthesiser layers, folded into a loop when it is one or
// cut after its ring, then brought to the common loudness with its peak held below the ceiling.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sound/EffectScript.h"
#include "tools/sound/SoundFontSynth.h"

namespace sound {

struct EffectLevels {
    double loudness = -15.0;  // the loudest 400 ms, LUFS
    double ceiling = -1.2;    // the highest peak, dBFS
};

struct RenderedEffect {
    std::vector<int16_t> samples;
    double loudness = 0;  // as rendered, LUFS
    double peak = 0;      // dBFS
};

// False with a message when the SoundFont lacks an instrument the effect names.
bool RenderEffect(const Effect& effect, SoundFontSynth& synth, const EffectLevels& levels, RenderedEffect* out,
                  std::string* error);

}  // namespace sound
