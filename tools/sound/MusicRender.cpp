// Rendering music tracks.
#include "tools/sound/MusicRender.h"

#include <algorithm>
#include <cmath>

#include "tools/sound/Loudness.h"
#include "tools/sound/Shaping.h"

namespace sound {
namespace {

// The track starts this long before the bar line: the join then falls where the last beat
// rings on, not on the attacks of the downbeat.
constexpr double kLeadInSeconds = 0.05;

}  // namespace

bool RenderMusic(const MidiScore& score, SoundFontSynth& synth, const MusicLevels& levels, RenderedMusic* out,
                 std::string* error) {
    if (score.barMisfit > 0.125) return (*error = "the score does not end on a bar line"), false;
    if (score.seconds < 1.0) return (*error = "the score is shorter than a second"), false;
    const int rate = synth.Rate();
    std::vector<float> played = RenderMessages(synth, score.events, score.seconds + levels.ringSeconds);
    FoldIntoLoop(&played, 2, size_t(std::llround(score.seconds * rate)));
    const size_t leadIn = 2 * size_t(std::llround(kLeadInSeconds * rate));
    std::rotate(played.begin(), played.end() - std::ptrdiff_t(leadIn), played.end());
    const double raw = IntegratedLoudness(played, 2, rate);
    if (!std::isfinite(raw)) return (*error = "the score plays nothing"), false;

    // The limiter takes a little loudness off the peaks: the gain is found again until the
    // limited track measures the target.
    const float ceiling = float(FromDecibels(levels.ceiling));
    double gainDb = levels.loudness - raw;
    std::vector<float> shaped;
    for (int round = 0; round < 4; ++round) {
        shaped = played;
        ApplyGain(&shaped, FromDecibels(gainDb));
        LimitPeaks(&shaped, 2, ceiling, size_t(rate) / 200, size_t(rate) / 10, true);
        out->loudness = IntegratedLoudness(shaped, 2, rate);
        const double miss = levels.loudness - out->loudness;
        if (std::fabs(miss) < 0.05) break;
        gainDb += miss;
    }
    out->peak = ToDecibels(SamplePeak(shaped));
    out->seconds = double(shaped.size() / 2) / rate;
    out->samples = ToPcm16(shaped);
    return true;
}

}  // namespace sound
