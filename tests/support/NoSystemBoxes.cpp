// Built into every test program: no test opens a system message box. A box that can draw
// (an X server with the core fonts) waits for a person for ever; one that cannot returns at
// once, so a test that opens one passes or hangs depending on the machine. The refusing
// backend below is in place before the first test; a test that shows boxes installs its own
// (ScriptedMessageBoxes through ScopedMessageBoxBackend, which puts this one back after).
#include <gtest/gtest.h>

#include "platform/MessageBox.h"

namespace {

class RefusedSystemBoxes final : public platform::MessageBoxBackend {
public:
    int32_t Show(const platform::MessageBoxRequest& request) override {
        ADD_FAILURE() << "a test opened a system message box: " << request.caption << ": " << request.text;
        return 0;  // as a box the system could not show
    }
};

RefusedSystemBoxes gRefusedSystemBoxes;
const bool gRefusing = (platform::SetMessageBoxBackend(&gRefusedSystemBoxes), true);

}  // namespace
