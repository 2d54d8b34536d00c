#pragma once
// A picture's quad turned about a pivot, in the framework's sense of angles: radians, a
// positive angle turns counter-clockwise on the screen (y grows downwards), as Matrix3 does.
#include "graphics/context/Graphics.h"

// The quad (top-left, top-right, bottom-right, bottom-left) of a width x height box whose
// top-left corner is (left, top), turned by `angle` about (pivotX, pivotY).
void TurnedQuad(QuadPoint out[4], float left, float top, float width, float height, float pivotX, float pivotY,
                float angle);
