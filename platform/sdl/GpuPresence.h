#pragma once
// Whether presenting through a GPU texture can pay. Without a GPU, SDL's texture-backed window
// surface runs on a software GL: tens of megabytes and a slower start for no gain over the
// plain window surface.
#include <string>

namespace platform::sdl {

// True when `driFolder` holds a render node (renderD*) and software GL is not forced
// (LIBGL_ALWAYS_SOFTWARE set to anything but 0).
bool GpuRenderingAvailable(const std::string& driFolder = "/dev/dri");

}  // namespace platform::sdl
