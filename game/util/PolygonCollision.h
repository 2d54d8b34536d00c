#pragma once
// Swept separating-axis test for convex polygons: do two polygons overlap now, or will they
// touch while one of them moves? Touching counts as overlap. Thread rule: pure functions, any
// thread.
#include "gui/math/Vector2.h"

// The smallest and largest dot(vertex, axis) over the polygon.
void ProjectPolygon(const Vector2* polygon, int count, const Vector2& axis, float& min, float& max);

// One axis of the test: A (placed at `offset` relative to B, moving by `velocity` per unit of
// time) against B. True when the intervals overlap now (value = the larger of the two gaps,
// 0 or less) or meet within 0..timeLimit (value = the time of first contact on this axis).
bool SweptIntervalTest(const Vector2* a, int countA, const Vector2* b, int countB,
                       const Vector2& offset, const Vector2& velocity, const Vector2& axis,
                       float timeLimit, float& value);

// Chooses the contact axis from the tested axes and their values: the latest positive contact
// time when there is one, else the smallest penetration per unit of axis length. `normal` is
// unit length (zero when every axis is degenerate).
void FindCollisionAxis(const Vector2* axes, const float* values, int count, Vector2& normal,
                       float& time);

// A at `offset` relative to B moves by `velocity` during one unit of time; `time` holds on
// entry the latest contact time that counts. True when they overlap now (time = minus the
// penetration depth) or touch within the limit (time = the contact time); the normal then
// points from B toward A. False for polygons of fewer than two points or that stay apart.
bool PolygonsCollide(const Vector2* a, int countA, const Vector2* b, int countB,
                     const Vector2& offset, const Vector2& velocity, Vector2& normal, float& time);
