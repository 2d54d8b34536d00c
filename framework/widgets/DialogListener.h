#pragma once
#include <cstdint>

// Receives the button events of dialogs; both do nothing by default.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void DialogButtonPress(int32_t dialogId, int32_t buttonId);
    virtual void DialogButtonRelease(int32_t dialogId, int32_t buttonId);
};
