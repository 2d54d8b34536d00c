#pragma once
// The capture hand-over every pointer-driven object makes when the pointer enters it: the
// parent's capturing object passes the capture on, or, when the parent has none, the object
// takes it. True when the object holds the capture afterwards.
class sObj;

bool ObtainCapture(sObj& object);
// True when the object is its parent's capturing object.
bool HoldsCapture(const sObj& object);
