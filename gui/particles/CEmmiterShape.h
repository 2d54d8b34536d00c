#pragma once
// The spawn area of an emitter: a point, a line, a box, a parallelogram, an ellipse ring or a
// ring with an angle range. Positions and velocities of new particles are random points of
// such shapes. Field names give their byte offset in the 44-byte record of the effect file.
// Thread rule: plain value; main thread only while effects run.
#include <cstdint>

#include "gui/math/Vector2.h"

enum : int32_t {
    kShapePoint = 0,
    kShapeLine = 1,
    kShapeBox = 2,
    kShapeParallelogram = 3,
    kShapeEllipseRing = 4,
    kShapeRingRange = 5,
};

struct CEmmiterShape {
    int32_t kind = kShapePoint;
    float x = 0.0f;
    float y = 0.0f;
    float p12 = 0.0f, p16 = 0.0f, p20 = 0.0f, p24 = 0.0f;
    float p28 = 0.0f, p32 = 0.0f, p36 = 0.0f, p40 = 0.0f;

    // Copies a shape as the file gives it and brings it into its working form: a line's end
    // point becomes its direction, a box's corners are ordered, a ring gets axis factors 1, a
    // ring with an angle range gets its radii and pair ordered and the range 0 .. 6.28.
    void Set(const CEmmiterShape& file);
    // A random point of the shape; draws r1 then r2 (and r3 for a ring of two radii) from
    // the layout-object generator. Unknown kinds give (0, 0).
    Vector2 RandomPoint() const;
};
