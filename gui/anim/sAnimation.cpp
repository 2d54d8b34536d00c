// Curves, countdowns and the blends of the keyframe engine.
#include "gui/anim/sAnimation.h"

#include "gui/math/Vector2.h"

namespace {

// The curve point between p1 (t = 0) and p2 (t = 1), shaped by p0 and p3.
sPoint CurvePoint(const sPoint& p0, const sPoint& p1, const sPoint& p2, const sPoint& p3, float t) {
    Vector2 out;
    CatmullRomPoint(out, {p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}, t);
    return {out.x, out.y};
}

}  // namespace

// The step is set back to 0.01 too, so a step changed earlier does not carry over into a new
// countdown.
void sCountdown::Start(float seconds) {
    duration = seconds;
    remaining = seconds;
    step = 0.01f;
}

void sCountdown::Tick() {
    if (remaining == 0.0f) return;
    remaining -= step;
    // It must land on exactly 0, because IsRunning and the test above compare with 0 exactly.
    if (remaining < 0.0f) remaining = 0.0f;
}

void sCurve::Clear() {
    points.clear();
    lengths.clear();
    total = 0.0f;
}

void sCurve::AddPoint(const sPoint& point) {
    points.push_back(point);
    const size_t n = points.size();
    if (n < 4) return;
    // The length is estimated from the speed at the segment's start: the distance covered in t =
    // 0.001, times 1000. On a straight, evenly spaced path with points 10 apart that is 0.01 *
    // 1000 = 10.
    const sPoint ahead = CurvePoint(points[n - 4], points[n - 3], points[n - 2], points[n - 1], 0.001f);
    const float length =
        1000.0f * Vector2(points[n - 3].x, points[n - 3].y).DistanceTo(Vector2(ahead.x, ahead.y));
    lengths.push_back(length);
    total += length;
}

sPoint sCurve::Evaluate(float t) const {
    if (points.size() < 4) return points.empty() ? sPoint{} : points.front();
    // Written as a negation so that NaN also becomes 0.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const size_t n = points.size();
    if (t == 0.0f) return CurvePoint(points[0], points[1], points[2], points[3], 0.0f);
    if (t == 1.0f) return CurvePoint(points[n - 4], points[n - 3], points[n - 2], points[n - 1], 1.0f);
    // With lengths 10 and 30 and t = 0.5 the target is 20. The sum passes it in segment 1 at 40,
    // so local is 1 - (40 - 20) / 30, about 0.33.
    const float target = t * total;
    float sum = 0.0f;
    size_t j = 0;
    for (size_t k = 0; k < lengths.size(); ++k) {
        sum += lengths[k];
        j = k;
        if (!(sum < target)) break;
    }
    // A segment of length 0 (or a curve of length 0) has no inside: its start point.
    float local = 0.0f;
    if (lengths[j] > 0.0f) local = 1.0f - (sum - target) / lengths[j];
    return CurvePoint(points[j], points[j + 1], points[j + 2], points[j + 3], local);
}

float LerpFloat(float a, float b, float t) { return a + t * (b - a); }

float CosineBlend(float a, float b, float t) { return CosineInterpolate(a, b, t); }
