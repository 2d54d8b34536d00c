// Loop folding, gain, limiting and conversion.
#include "tools/sound/Shaping.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace sound {

void FoldIntoLoop(std::vector<float>* samples, int channels, size_t loopFrames) {
    const size_t loop = loopFrames * size_t(channels);
    if (loop == 0 || samples->size() <= loop) {
        samples->resize(loop, 0.0f);
        return;
    }
    for (size_t i = loop; i < samples->size(); ++i) (*samples)[i % loop] += (*samples)[i];
    samples->resize(loop);
}

void ApplyGain(std::vector<float>* samples, double gain) {
    for (float& s : *samples) s = float(double(s) * gain);
}

void LimitPeaks(std::vector<float>* samples, int channels, float ceiling, size_t attackFrames, size_t releaseFrames,
                bool loop) {
    const size_t c = size_t(channels);
    const size_t n = samples->size() / c;
    if (n == 0) return;
    // The gain each frame needs on its own.
    std::vector<float> need(n, 1.0f);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        float peak = 0;
        for (size_t k = 0; k < c; ++k) peak = std::max(peak, std::fabs((*samples)[i * c + k]));
        if (peak > ceiling) need[i] = ceiling / peak, any = true;
    }
    if (!any) return;
    // The least of them within the attack on either side (a ring for a loop) ...
    const size_t h = std::max<size_t>(1, attackFrames);
    const auto at = [&](long long i) -> float {
        if (loop) return need[size_t(((i % (long long)n) + (long long)n) % (long long)n)];
        return i < 0 || i >= (long long)n ? 1.0f : need[size_t(i)];
    };
    std::vector<float> least(n);
    std::deque<std::pair<long long, float>> window;  // increasing values: a sliding minimum
    for (long long i = -(long long)h; i < (long long)n + (long long)h; ++i) {
        const float v = at(i);
        while (!window.empty() && window.back().second >= v) window.pop_back();
        window.emplace_back(i, v);
        const long long centre = i - (long long)h;
        while (window.front().first < centre - (long long)h) window.pop_front();
        if (centre >= 0) least[size_t(centre)] = window.front().second;
    }
    // ... averaged over the attack: each average covers only frames whose minimum saw the
    // peak, so it never exceeds what the peak needs, and the gain ramps instead of stepping.
    std::vector<float> gain(n);
    const long long half = (long long)h / 2;
    double sum = 0;
    const auto leastAt = [&](long long i) -> float {
        if (loop) return least[size_t(((i % (long long)n) + (long long)n) % (long long)n)];
        return i < 0 || i >= (long long)n ? 1.0f : least[size_t(i)];
    };
    for (long long i = -half; i <= half; ++i) sum += leastAt(i);
    const double width = double(2 * half + 1);
    for (long long i = 0; i < (long long)n; ++i) {
        gain[size_t(i)] = std::min(need[size_t(i)], float(sum / width));
        sum += leastAt(i + half + 1) - leastAt(i - half);
    }
    // Recovery: the gain rises back slowly but never above what the frame allows. A loop runs
    // round twice so the join carries the state of the end.
    const float rise = 1.0f - std::exp(-1.0f / float(std::max<size_t>(1, releaseFrames)));
    float g = gain[0];
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            g = std::min(gain[i], g + (gain[i] - g) * rise);
            if (pass == 1) {
                for (size_t k = 0; k < c; ++k) (*samples)[i * c + k] *= g;
            }
        }
    }
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

void TrimTail(std::vector<float>* samples, int channels, float threshold, size_t fadeFrames) {
    const size_t c = size_t(channels);
    size_t end = samples->size() / c;
    while (end > 0) {
        bool loud = false;
        for (size_t k = 0; k < c; ++k) loud = loud || std::fabs((*samples)[(end - 1) * c + k]) > threshold;
        if (loud) break;
        --end;
    }
    const size_t fade = std::min(fadeFrames, end);
    for (size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        for (size_t k = 0; k < c; ++k) (*samples)[(end - 1 - i) * c + k] *= g;
    }
    samples->resize(end * c);
}

}  // namespace sound
