#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// The Windows virtual-key code of a key, 0 for keys Windows has no code for. Letters follow
// the keyboard layout (as on Windows); the other keys follow their position.
uint32_t VirtualKeyFromSdl(const SDL_Keysym& key);

// Keys Windows marks with the extended-key bit (the grey keys and the right-hand modifiers).
bool IsExtendedKey(SDL_Scancode scancode);

}  // namespace platform::sdl
