#pragma once
// The one black fade between screens. Darkening: 5 alpha steps per update up to full black,
// where the application switches the screen; brightening: 5 steps per update down to clear,
// where the fade goes to the back and the new screen gets the focus. The darkness is one
// process-wide value that survives between fades. Thread rule: main thread only.
#include <cstdint>

#include "framework/widgets/Widget.h"

// 0 clear .. 255 black; 255 at start.
extern int32_t gFadeAlpha;

class CFade : public Widget {
public:
    enum State : int32_t { FADING_IN = 0, FADING_OUT = 1, FINISHED = 3 };
    static constexpr int32_t kAlphaStep = 5;

    // Called at full black with the stored target and slot.
    using SwitchHandler = void (*)(void* context, int32_t targetScreen, int32_t removeSlot);
    // Called when brightening ends, with the stored target.
    using FinishHandler = void (*)(void* context, int32_t targetScreen);

    CFade(SwitchHandler onSwitch, FinishHandler onFinish, void* context);

    void Update() override;
    void Draw(Graphics* g) override;

    int32_t state = FINISHED;
    int32_t removeSlot = -1;
    int32_t targetScreen = 0;

private:
    SwitchHandler mOnSwitch;
    FinishHandler mOnFinish;
    void* mContext;
};
