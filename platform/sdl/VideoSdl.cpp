#include "platform/sdl/VideoSdl.h"

#include <SDL.h>

#include "platform/sdl/GpuPresence.h"

namespace platform::sdl {

SdlVideoRef::SdlVideoRef() {
    // One close request per click on the close box: without this SDL adds a quit event after
    // the window's own close event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Without a GPU the window surface is presented as it is, not through a software GL
    // texture. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides over this.
    if (!GpuRenderingAvailable()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        mOk = true;
    } else {
        mError = SDL_GetError();
    }
}

SdlVideoRef::~SdlVideoRef() {
    if (mOk) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace platform::sdl
