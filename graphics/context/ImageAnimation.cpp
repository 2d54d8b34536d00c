/*
 * Turns an animation's stored settings into a showing order, a delay for each shown frame and a
 * total time, with delays that are unset or below 1 replaced by frameDelay.
 */
#include "graphics/context/ImageAnimation.h"

#include <algorithm>
#include <climits>

void ImageAnimation::SetFrameDelay(int32_t delay, int32_t frameIndex) {
    if (frameIndex < 0) return;
    // The gap before a new index is filled with 0, which Compute later replaces with frameDelay.
    if (frameDelays.size() < static_cast<size_t>(frameIndex) + 1) frameDelays.resize(frameIndex + 1, 0);
    frameDelays[frameIndex] = delay;
}

void ImageAnimation::Compute(int32_t frames, int32_t firstDelay, int32_t lastDelay) {
    frameCount = frames > 0 ? frames : 1;
    if (frameDelay <= 0) frameDelay = 1;
    // Four cels give 0 1 2 3 2 1: neither end cel is shown twice in a row, and frameCount below
    // becomes 6.
    if (type == kPingPong && frameCount > 1) {
        frameMap.clear();
        for (int32_t i = 0; i < frameCount; ++i) frameMap.push_back(i);
        for (int32_t i = frameCount - 2; i >= 1; --i) frameMap.push_back(i);
    }
    if (!frameMap.empty()) frameCount = static_cast<int32_t>(frameMap.size());
    if (firstDelay > 0) SetFrameDelay(firstDelay, 0);
    if (lastDelay > 0) SetFrameDelay(lastDelay, frameCount - 1);
    if (!frameDelays.empty()) {
        frameDelays.resize(frameCount, 0);
        int64_t sum = 0;
        for (auto& d : frameDelays) {
            if (d < 1) d = frameDelay;
            sum += d;
        }
        totalTime = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    } else {
        totalTime = static_cast<int32_t>(std::min<int64_t>(int64_t{frameCount} * frameDelay, INT32_MAX));
    }
}
