/*
 * Supplies the default event handlers: ButtonDown drops the click count and forwards to
 * ButtonPress, while the others ignore their events.
 */
#include "framework/widgets/ButtonListener.h"

void ButtonListener::ButtonDown(int32_t id, int32_t) { ButtonPress(id); }
void ButtonListener::ButtonPress(int32_t) {}
void ButtonListener::ButtonRelease(int32_t) {}
void ButtonListener::ButtonDownTick(int32_t) {}
void ButtonListener::ButtonMouseEnter(int32_t) {}
void ButtonListener::ButtonMouseLeave(int32_t) {}
void ButtonListener::ButtonMouseMove(int32_t, int32_t, int32_t) {}
