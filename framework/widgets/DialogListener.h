#pragma once
// Stand-in until the widget toolkit lands: the button events a dialog reports to its listener.
#include <cstdint>

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void DialogButtonPress(int32_t dialogId, int32_t buttonId) = 0;
    virtual void DialogButtonRelease(int32_t dialogId, int32_t buttonId) = 0;
};
