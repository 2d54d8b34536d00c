#pragma once
// One animated value of an image effect: a curve kind with its parameters and the value last
// evaluated. Kinds 6 and 8 draw from or change their own state on every evaluation.
// Thread rule: main thread only.
#include <cstdint>

struct cTweenCurve {
    enum Kind : int32_t {
        kLinear = 1,
        kEaseOut = 2,      // sine
        kEaseIn = 3,       // 1 - cosine
        kSmoothStep = 4,
        kWave = 5,         // from + to × sin(2π × t × p1 + p2)
        kRandom = 6,       // from + r(to) + t × r(p1), drawn from the world's generator
        kDrift = 7,        // from + t × to + t × p1
        kAccumulate = 8,   // current += to, then to = (to + p1) × p2
    };

    int32_t kind = 0;
    float from = 0.0f, to = 0.0f, p1 = 0.0f, p2 = 0.0f;
    float current = 0.0f;

    static cTweenCurve Constant(float value) { return cTweenCurve{0, value, value, 0.0f, 0.0f, value}; }
    static cTweenCurve Make(int32_t kind, float from, float to, float p1 = 0.0f, float p2 = 0.0f) {
        return cTweenCurve{kind, from, to, p1, p2, from};
    }

    // The value at progress t (0..1), stored as current; an unknown kind keeps current.
    float Evaluate(float t);
};
