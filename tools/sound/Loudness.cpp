// The loudness measures over libebur128.
#include "tools/sound/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sound {
namespace {

// Both loudness functions pass their samples through a Meter, which owns a libebur128 state and
// frees it when the function returns. Integrated loudness adds the whole sound at once and asks
// for one result, while momentary loudness adds it in short steps and keeps the highest reading. A
// state that could not be created makes Add fail, and failures and non-finite readings never get
// out as numbers: minus infinity stands for no measurement as well as for silence.
struct Meter {
    ebur128_state* state;
    Meter(int channels, int rate, int mode) : state(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), mode)) {}
    ~Meter() {
        if (state) ebur128_destroy(&state);
    }
    bool Add(const float* samples, size_t frames) {
        return state && ebur128_add_frames_float(state, samples, frames) == EBUR128_SUCCESS;
    }
};

constexpr double kSilence = -std::numeric_limits<double>::infinity();

}  // namespace

double IntegratedLoudness(const std::vector<float>& samples, int channels, int rate) {
    Meter meter(channels, rate, EBUR128_MODE_I);
    double lufs = kSilence;
    // The library counts frames, not single samples, hence the division. Add is tested first, so a
    // null state never reaches the loudness call.
    if (!meter.Add(samples.data(), samples.size() / size_t(channels)) ||
        ebur128_loudness_global(meter.state, &lufs) != EBUR128_SUCCESS)
        return kSilence;
    return std::isfinite(lufs) ? lufs : kSilence;
}

double MaxMomentaryLoudness(const std::vector<float>& samples, int channels, int rate) {
    Meter meter(channels, rate, EBUR128_MODE_M);
    // 400 ms of silence on each side, so that a short sound fills a window and every window
    // that holds part of it is measured.
    const std::vector<float> quiet(size_t(rate) * 2 / 5 * size_t(channels), 0.0f);
    // The step is in floats and holds whole frames: 960 for stereo at 48000 Hz.
    const size_t step = size_t(rate) / 100 * size_t(channels);  // measured every 10 ms
    double loudest = kSilence;
    const auto feed = [&](const std::vector<float>& part) {
        for (size_t at = 0; at < part.size(); at += step) {
            const size_t n = std::min(step, part.size() - at) / size_t(channels);
            double m = kSilence;
            // A step that cannot be added or measured is passed over, leaving the loudest value so
            // far.
            if (!meter.Add(part.data() + at, n) || ebur128_loudness_momentary(meter.state, &m) != EBUR128_SUCCESS) continue;
            if (std::isfinite(m)) loudest = std::max(loudest, m);
        }
    };
    // The three parts go through one meter in this order, so its window slides across the joins.
    feed(quiet);
    feed(samples);
    feed(quiet);
    return loudest;
}

float SamplePeak(const std::vector<float>& samples) {
    float peak = 0;
    for (const float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// An amplitude of 0.5 gives about -6.02 dB. Zero gives minus infinity, which FromDecibels turns
// back into 0.
double ToDecibels(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : kSilence; }
double FromDecibels(double decibels) { return std::pow(10.0, decibels / 20.0); }

}  // namespace sound
