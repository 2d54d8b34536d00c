#pragma once
// Loudness by the EBU R128 method (ITU-R BS.1770 K-weighting and gating), through libebur128,
// and sample peaks. Samples are interleaved floats, full scale 1.0.
#include <cstddef>
#include <vector>

namespace sound {

// Integrated loudness in LUFS; minus infinity for silence.
double IntegratedLoudness(const std::vector<float>& samples, int channels, int rate);

// The loudest 400 ms window in LUFS: the measure for sounds too short to integrate. The sound
// is measured as if silence surrounded it.
double MaxMomentaryLoudness(const std::vector<float>& samples, int channels, int rate);

// The largest magnitude of any sample.
float SamplePeak(const std::vector<float>& samples);

// Decibels of a linear amplitude, and back.
double ToDecibels(double amplitude);
double FromDecibels(double decibels);

}  // namespace sound
