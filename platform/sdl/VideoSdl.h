#pragma once
#include <string>

namespace platform::sdl {

// Starts SDL's video and event subsystems on a display a person can see. An off-screen or
// dummy driver counts only when SDL_VIDEODRIVER asks for it; without a usable display this
// fails with a message saying so.
bool StartVideoSubsystems(std::string* error);

// Holds SDL's video and event subsystems started for as long as it lives; SDL counts the
// holders and stops video with the last one.
class SdlVideoRef {
public:
    SdlVideoRef();
    ~SdlVideoRef();
    SdlVideoRef(const SdlVideoRef&) = delete;
    SdlVideoRef& operator=(const SdlVideoRef&) = delete;

    bool ok() const { return mOk; }
    const std::string& error() const { return mError; }

private:
    bool mOk = false;
    std::string mError;
};

}  // namespace platform::sdl
