#pragma once
// The curve point and random wait of the keyframe engine.
#include "gui/objects/sPoint.h"

inline constexpr float kAnimPi = 3.1415927f;

// Catmull-Rom point between p1 (t = 0) and p2 (t = 1), shaped by p0 and p3.
sPoint CatmullRom(const sPoint& p0, const sPoint& p1, const sPoint& p2, const sPoint& p3, float t);

// A random wait in [min, max) from the GUI objects' generator.
float AnimationRandomFloat(float min, float max);
