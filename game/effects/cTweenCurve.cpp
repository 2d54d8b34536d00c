// Tween curve evaluation.
#include "game/effects/cTweenCurve.h"

#include <cmath>

#include "gui/math/GameRandom.h"

namespace {
// Evaluates a curve at progress t and stores the result in current, which the accumulating kind
// builds on and an unknown kind returns unchanged.
constexpr float kPi = 3.14159265f;
}

float cTweenCurve::Evaluate(float t) {
    switch (kind) {
        case kLinear: current = from + t * (to - from); break;
        case kEaseOut: current = from + std::sin(t * kPi / 2.0f) * (to - from); break;
        case kEaseIn: current = from + (1.0f - std::cos(t * kPi / 2.0f)) * (to - from); break;
        case kSmoothStep: current = from + (0.5f * std::sin(t * kPi - kPi / 2.0f) + 0.5f) * (to - from); break;
        case kWave: current = from + to * std::sin(2.0f * t * kPi * p1 + p2); break;
        case kRandom: {
            const float jitter = gRand.NextSignedFloat(to);
            current = from + jitter + t * gRand.NextSignedFloat(p1);
            break;
        }
        case kDrift: current = from + t * to + t * p1; break;
        case kAccumulate:
            current += to;
            // The step changes after it has been applied: with current 0, to 2, p1 1 and p2 0.5,
            // successive calls return 2, 3.5 and 4.75.
            to = (to + p1) * p2;
            break;
        default: break;
    }
    return current;
}
