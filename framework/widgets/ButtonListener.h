#pragma once
#include <cstdint>

// Receives a button's events. The defaults do nothing, except that ButtonDown reports a
// press as ButtonPress.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    virtual void ButtonDown(int32_t id, int32_t clickCount);
    virtual void ButtonPress(int32_t id);
    virtual void ButtonRelease(int32_t id);
    virtual void ButtonDownTick(int32_t id);
    virtual void ButtonMouseEnter(int32_t id);
    virtual void ButtonMouseLeave(int32_t id);
    virtual void ButtonMouseMove(int32_t id, int32_t x, int32_t y);
};
