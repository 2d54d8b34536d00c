#pragma once

#include <cstdint>
#include <vector>

// Animation record of a cel sheet. Delays are in the units of whoever plays the animation.
class ImageAnimation {
public:
    enum Type : int32_t { kNone = 0, kOnce = 1, kPingPong = 2, kLoop = 3 };

    int32_t type = kNone;
    int32_t frameDelay = 1;
    int32_t frameCount = 1;
    std::vector<int32_t> frameDelays;  // empty: every frame uses frameDelay
    std::vector<int32_t> frameMap;     // cel numbers in showing order; empty: cels in order
    int32_t totalTime = 0;

    void SetFrameDelay(int32_t delay, int32_t frameIndex);
    // Fills frame count, frame map and total time from the stored settings.
    void Compute(int32_t frames, int32_t firstDelay, int32_t lastDelay);
};
