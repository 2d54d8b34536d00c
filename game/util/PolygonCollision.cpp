/*
 * Decides whether two convex polygons overlap or will touch by comparing their shadows on a set of
 * axes. PolygonsCollide gathers the axes, SweptIntervalTest gives a value for each or ends the
 * test at the first axis that keeps them apart, and FindCollisionAxis picks one axis from the
 * values. The sign carries the meaning between them: 0 or less is an overlap now, a positive value
 * is a contact time.
 */
#include "game/util/PolygonCollision.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }

// The normals of a polygon's edges, the first edge running from the last vertex to vertex 0.
void AddEdgeNormals(const Vector2* polygon, int count, std::vector<Vector2>& axes) {
    for (int i = 0; i < count; ++i) {
        const Vector2& from = polygon[i == 0 ? count - 1 : i - 1];
        const Vector2& to = polygon[i];
        axes.emplace_back(-(to.y - from.y), to.x - from.x);
    }
}

Vector2 Centre(const Vector2* polygon, int count) {
    Vector2 sum;
    for (int i = 0; i < count; ++i) {
        sum.x += polygon[i].x;
        sum.y += polygon[i].y;
    }
    const float n = count == 0 ? 0.0001f : static_cast<float>(count);
    return Vector2(sum.x / n, sum.y / n);
}

}  // namespace

void ProjectPolygon(const Vector2* polygon, int count, const Vector2& axis, float& min, float& max) {
    min = max = count > 0 ? Dot(polygon[0], axis) : 0.0f;
    for (int i = 1; i < count; ++i) {
        const float d = Dot(polygon[i], axis);
        if (d < min) min = d;
        if (d > max) max = d;
    }
}

bool SweptIntervalTest(const Vector2* a, int countA, const Vector2* b, int countB,
                       const Vector2& offset, const Vector2& velocity, const Vector2& axis,
                       float timeLimit, float& value) {
    float minA, maxA, minB, maxB;
    ProjectPolygon(a, countA, axis, minA, maxA);
    ProjectPolygon(b, countB, axis, minB, maxB);
    const float shift = Dot(offset, axis);
    minA += shift;
    maxA += shift;
    // At most one of the two gaps can be positive. With A at 0..10, B at 12..20 and speed 5, d0 is
    // -20 and d1 is 2; the times are 4 and 0.4, and after the swap the value is 0.4, when A's
    // upper end reaches 12.
    const float d0 = minA - maxB;
    const float d1 = minB - maxA;
    if (d0 <= 0.0f && d1 <= 0.0f) {
        value = d0 > d1 ? d0 : d1;
        return true;
    }
    const float v = Dot(velocity, axis);
    // Without movement along this axis an open gap never closes, and the divisions below would
    // have no usable result.
    if (std::fabs(v) < 1e-7f) return false;
    float t0 = -d0 / v;
    float t1 = d1 / v;
    if (t0 > t1) std::swap(t0, t1);
    value = t0 > 0.0f ? t0 : t1;
    return value >= 0.0f && value <= timeLimit;
}

void FindCollisionAxis(const Vector2* axes, const float* values, int count, Vector2& normal,
                       float& time) {
    // Contact begins only when the last gap closes, so the latest time wins. Times need no
    // scaling, as gap and speed grow alike with the axis length.
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (values[i] > 0.0f && (best < 0 || values[i] > values[best])) best = i;
    }
    if (best >= 0) {
        const float length = std::sqrt(Dot(axes[best], axes[best]));
        normal = Vector2(axes[best].x / length, axes[best].y / length);
        time = values[best];
        return;
    }
    normal = Vector2();
    time = 0.0f;
    bool found = false;
    float bestValue = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float length = std::sqrt(Dot(axes[i], axes[i]));
        if (!(length > 0.0f)) continue;  // a repeated vertex gives no direction
        const Vector2 unit(axes[i].x / length, axes[i].y / length);
        // Depths do grow with the axis length: -30 on an axis of length 10 is a depth of 3. The
        // largest scaled value is therefore the shallowest overlap, and on a tie a slanted axis
        // replaces the earlier choice.
        const float scaled = values[i] / length;
        const bool replaces = !found || scaled > bestValue ||
                              (scaled == bestValue && unit.x != 0.0f && unit.y != 0.0f);
        if (replaces) {
            found = true;
            bestValue = scaled;
            normal = unit;
        }
    }
    time = bestValue;
}

bool PolygonsCollide(const Vector2* a, int countA, const Vector2* b, int countB,
                     const Vector2& offset, const Vector2& velocity, Vector2& normal, float& time) {
    if (countA < 2 || countB < 2) return false;
    std::vector<Vector2> axes;
    axes.reserve(static_cast<size_t>(countA + countB + 2));
    AddEdgeNormals(a, countA, axes);
    AddEdgeNormals(b, countB, axes);
    // The two edge normals of a segment lie on one line, so its own direction is added; without
    // it, segments lying end to end on one line could not be told apart.
    if (countB == 2) axes.emplace_back(b[1].x - b[0].x, b[1].y - b[0].y);
    if (countA == 2) axes.emplace_back(a[1].x - a[0].x, a[1].y - a[0].y);

    std::vector<float> values(axes.size());
    for (size_t i = 0; i < axes.size(); ++i) {
        // Here `time` is still the caller's limit. It is overwritten only after all axes have
        // passed, so a false return leaves `time` and `normal` unchanged.
        if (!SweptIntervalTest(a, countA, b, countB, offset, velocity, axes[i], time, values[i])) {
            return false;
        }
    }
    FindCollisionAxis(axes.data(), values.data(), static_cast<int>(axes.size()), normal, time);

    Vector2 centreA = Centre(a, countA);
    centreA.x += offset.x;
    centreA.y += offset.y;
    const Vector2 centreB = Centre(b, countB);
    const Vector2 between(centreA.x - centreB.x, centreA.y - centreB.y);
    if (Dot(normal, between) < 0.0f) normal = Vector2(-normal.x, -normal.y);
    return true;
}
