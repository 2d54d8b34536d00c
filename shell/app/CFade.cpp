/*
 * Runs the black overlay as a state machine stepped by Update: FADING_OUT ends in the switch
 * handler and turns into FADING_IN, which ends in the finish handler and FINISHED.
 */
#include "shell/app/CFade.h"

#include "graphics/context/Graphics.h"

int32_t gFadeAlpha = 255;

CFade::CFade(SwitchHandler onSwitch, FinishHandler onFinish, void* context)
    : mOnSwitch(onSwitch), mOnFinish(onFinish), mContext(context) {}

void CFade::Update() {
    Widget::Update();
    if (state == FADING_IN) {
        const int32_t alpha = gFadeAlpha - kAlphaStep;
        // From 255, the 50th update leaves 5 and the 51st reaches 0 and finishes.
        if (alpha > 0) {
            gFadeAlpha = alpha;
        } else {
            gFadeAlpha = 0;
            state = FINISHED;
            if (mOnFinish != nullptr) mOnFinish(mContext, targetScreen);
        }
        MarkDirty();
    } else if (state == FADING_OUT) {
        const int32_t alpha = gFadeAlpha + kAlphaStep;
        if (alpha < 255) {
            gFadeAlpha = alpha;
        } else {
            gFadeAlpha = 255;
            // Set before the handler runs, so a state written by the handler stands.
            state = FADING_IN;
            if (mOnSwitch != nullptr) mOnSwitch(mContext, targetScreen, removeSlot);
        }
        MarkDirty();
    }
}

void CFade::Draw(Graphics* g) {
    if (state == FINISHED) return;
    g->SetColor(RgbaColor(0, 0, 0, gFadeAlpha));
    g->FillRect(0, 0, mWidth, mHeight);
}
