#pragma once
// Shaping rendered samples (interleaved floats, full scale 1.0) into what the game plays:
// loops folded so their end flows into their start, gain, a peak limiter, 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// Cuts a render down to its first loopFrames and adds everything after them (the ring of the
// last notes and the room) onto the start again, as many times round as it reaches: played in
// a loop, the end then flows into the start as if the piece went on.
void FoldIntoLoop(std::vector<float>* samples, int channels, size_t loopFrames);

void ApplyGain(std::vector<float>* samples, double gain);

// Brings every sample to at most `ceiling` in magnitude with a gain that moves smoothly: it
// falls over `attackFrames` before a peak and recovers with a time constant of `releaseFrames`.
// The channels share the gain. A loop is limited as a ring, so its join stays seamless.
void LimitPeaks(std::vector<float>* samples, int channels, float ceiling, size_t attackFrames, size_t releaseFrames,
                bool loop);

// Rounded to 16 bits; anything beyond full scale is clipped.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

// Cuts a sound after its last sample above `threshold`, fading the last `fadeFrames` out.
void TrimTail(std::vector<float>* samples, int channels, float threshold, size_t fadeFrames);

}  // namespace sound
