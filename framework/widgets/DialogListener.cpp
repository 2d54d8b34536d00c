/*
 * Gives both events empty bodies, so a listener may override just one.
 */
#include "framework/widgets/DialogListener.h"

void DialogListener::DialogButtonPress(int32_t, int32_t) {}
void DialogListener::DialogButtonRelease(int32_t, int32_t) {}
