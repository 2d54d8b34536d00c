#pragma once
#include <memory>

#include "platform/DisplayPresenter.h"
#include "platform/Window.h"

namespace platform {

// Shows the display's frames in the program's window: windowed at the client size, full
// screen on the whole desktop with the frame letterboxed. Requests from other threads post a
// WM_PAINT to the window, which wakes the main loop. The window must outlive the presenter.
std::unique_ptr<DisplayPresenter> CreateWindowPresenter(Window& window);

}  // namespace platform
