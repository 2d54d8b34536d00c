#include "platform/sdl/VideoSdl.h"

#include <SDL.h>

#include <cstring>
#include <strings.h>

#include "platform/sdl/GpuPresence.h"

namespace platform::sdl {

namespace {

// Drivers that show nothing to anyone: taken only when SDL_VIDEODRIVER names them (tests do),
// never as a fallback for a missing display.
bool IsInvisibleDriver(const char* name) {
    return name != nullptr && (strcasecmp(name, "offscreen") == 0 || strcasecmp(name, "dummy") == 0);
}

bool DriverAskedFor(const char* name) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || name == nullptr) return false;
    // The variable may list several drivers, separated by commas.
    const size_t length = std::strlen(name);
    for (const char* at = asked; *at != '\0';) {
        const char* end = std::strchr(at, ',');
        const size_t part = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        if (part == length && strncasecmp(at, name, length) == 0) return true;
        if (end == nullptr) break;
        at = end + 1;
    }
    return false;
}

}  // namespace

bool StartVideoSubsystems(std::string* error) {
    // One close request per click on the close box: without this SDL adds a quit event after
    // the window's own close event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Without a GPU the window surface is presented as it is, not through a software GL
    // texture. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides over this.
    if (!GpuRenderingAvailable()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(driver) && !DriverAskedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error != nullptr) {
            const char* display = SDL_getenv("DISPLAY");
            *error = display == nullptr || *display == '\0'
                         ? "no display: DISPLAY is not set"
                         : std::string("no display: \"") + display + "\" cannot be opened";
        }
        return false;
    }
    return true;
}

SdlVideoRef::SdlVideoRef() { mOk = StartVideoSubsystems(&mError); }

SdlVideoRef::~SdlVideoRef() {
    if (mOk) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace platform::sdl
