/*
 * Evaluates a Catmull-Rom segment one axis at a time and draws pseudo-random floats from a
 * file-wide seed that starts at 1 in every run.
 */
#include "gui/anim/AnimMath.h"

#include <cstdint>

sPoint CatmullRom(const sPoint& p0, const sPoint& p1, const sPoint& p2, const sPoint& p3,
                  float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto axis = [&](float a0, float a1, float a2, float a3) {
        return 0.5f * (2.0f * a1 + t * (a2 - a0) + t2 * (2.0f * a0 - 5.0f * a1 + 4.0f * a2 - a3) +
                       t3 * (3.0f * a1 - a0 - 3.0f * a2 + a3));
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

namespace {
uint32_t gAnimSeed = 1;
}

float AnimationRandomFloat(float min, float max) {
    const float span = (max - min) * 10000.0f;
    // The negated test also catches NaN. A refused range returns min and leaves the seed alone.
    // From 1 to 3 the span is 20000, so results step by 0.0001.
    if (!(span >= 1.0f) || span > 2147483647.0f) return min;
    const uint32_t k = static_cast<uint32_t>(span);
    gAnimSeed = ((gAnimSeed * 123455u) >> 1) + 512344345u;
    return min + static_cast<float>((gAnimSeed % k) & 0x7fffffffu) / 10000.0f;
}
