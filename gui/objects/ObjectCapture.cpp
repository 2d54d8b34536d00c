/*
 * Hands the capture between siblings through their parent's pointer, so an object without a parent
 * cannot obtain it.
 */
#include "gui/objects/ObjectCapture.h"

#include "gui/objects/sObj.h"

bool ObtainCapture(sObj& object) {
    sObj* parent = object.GetParent();
    if (parent == nullptr) return false;
    sObj* holder = parent->GetCapture();
    // The holder's virtual PassCapture has the last word, so a subclass may refuse.
    if (holder != nullptr) return holder->PassCapture(&object);
    return object.TakeCapture();
}

bool HoldsCapture(const sObj& object) {
    const sObj* parent = object.GetParent();
    return parent != nullptr && parent->GetCapture() == &object;
}
