#include "platform/sdl/VideoSdl.h"

#include <SDL.h>

namespace platform::sdl {

SdlVideoRef::SdlVideoRef() {
    // One close request per click on the close box: without this SDL adds a quit event after
    // the window's own close event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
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
