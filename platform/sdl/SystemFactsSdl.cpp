#include "platform/SystemFacts.h"

#include <SDL.h>

#include "platform/sdl/VideoSdl.h"

namespace platform {
namespace {

// Starting a subsystem that already runs only counts it once more, so this is safe while
// the program has SDL up.
bool CanStart(Uint32 subsystem) {
    if (SDL_InitSubSystem(subsystem) != 0) return false;
    SDL_QuitSubSystem(subsystem);
    return true;
}

}  // namespace

bool CanStartVideo() {
    if (!sdl::StartVideoSubsystems(nullptr)) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

bool CanStartAudio() { return CanStart(SDL_INIT_AUDIO); }

}  // namespace platform
