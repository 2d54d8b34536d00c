#pragma once
// Stand-in until the widget toolkit lands: the events a button reports to its listener.
#include <cstdint>

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void ButtonDown(int32_t id, int32_t clickCount) { (void)clickCount; ButtonPress(id); }
    virtual void ButtonPress(int32_t) {}
    virtual void ButtonRelease(int32_t) {}
    virtual void ButtonDownTick(int32_t) {}
    virtual void ButtonMouseEnter(int32_t) {}
    virtual void ButtonMouseLeave(int32_t) {}
    virtual void ButtonMouseMove(int32_t, int32_t, int32_t) {}
};
