#pragma once
#include <string>

namespace platform::sdl {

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
