/*
 * Reads the desktop mode and the mode list of SDL display 0, and keeps a requested mode purely as
 * a record: a change is stored here and not handed to SDL. GetCurrentDisplayMode then answers with
 * that wish, or with the desktop mode when there is none. The wish is shared state, so each access
 * to it takes the same mutex.
 */
#include <SDL.h>

#include <mutex>
#include <optional>

#include "platform/DisplayMode.h"
#include "platform/sdl/VideoSdl.h"

namespace platform {

namespace {

std::mutex g_lock;
std::optional<DisplayMode> g_requested;

// Whole bytes are what rounds the depth up: XRGB1555 takes 2 bytes and gives 16, XRGB8888 takes 4
// and gives 32.
DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    DisplayMode out;
    out.width = mode.w;
    out.height = mode.h;
    // Windows counts 5-5-5 as 16 bits and 8-bit channels in 32-bit words as 32.
    out.bitsPerPixel = SDL_BYTESPERPIXEL(mode.format) * 8;
    out.refreshRate = mode.refresh_rate;
    return out;
}

}  // namespace

bool GetDesktopDisplayMode(DisplayMode& out) {
    sdl::SdlVideoRef video;
    SDL_DisplayMode mode;
    if (!video.ok() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    out = FromSdl(mode);
    return true;
}

std::vector<DisplayMode> ListDisplayModes() {
    std::vector<DisplayMode> modes;
    sdl::SdlVideoRef video;
    if (!video.ok()) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    // An error count is negative and runs no pass; a mode SDL cannot read is skipped, so the list
    // may be shorter than the count.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(FromSdl(mode));
    }
    return modes;
}

bool ChangeDisplayMode(const DisplayMode& mode) {
    // A refused size leaves an earlier wish in place. Depth and rate may be 0 and are filled in on
    // reading.
    if (mode.width <= 0 || mode.height <= 0) return false;
    std::lock_guard<std::mutex> guard(g_lock);
    g_requested = mode;
    return true;
}

void RestoreDisplayMode() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_requested.reset();
}

bool IsDisplayModeChanged() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_requested.has_value();
}

bool GetCurrentDisplayMode(DisplayMode& out) {
    DisplayMode desktop;
    // Asked before the lock is taken, so no SDL call runs while g_lock is held. Failure matters
    // only when there is no wish.
    const bool haveDesktop = GetDesktopDisplayMode(desktop);
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_requested) {
        out = *g_requested;
        // A wish without depth or rate keeps the desktop's.
        if (out.bitsPerPixel == 0 && haveDesktop) out.bitsPerPixel = desktop.bitsPerPixel;
        if (out.refreshRate == 0 && haveDesktop) out.refreshRate = desktop.refreshRate;
        return true;
    }
    if (!haveDesktop) return false;
    out = desktop;
    return true;
}

}  // namespace platform
