#pragma once
// The layered synthesiser of the sound effects: sine partials, band-filtered noise and formant
// voices, each with its envelope, pitch contour, vibrato and tremolo. Mono, deterministic: a
// layer's noise depends only on its place in the effect.
#include <vector>

#include "tools/sound/EffectScript.h"

namespace sound {

// Adds the layer into mix (mono, `rate` frames a second), from its start time on; index seeds
// its noise.
void AddSynthLayer(const SynthLayer& layer, int index, int rate, std::vector<float>* mix);

}  // namespace sound
