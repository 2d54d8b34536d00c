/*
 * Reads and sets the clipboard through SDL, holding an SdlVideoRef during each call; the UTF-16
 * forms convert and use the UTF-8 ones.
 */
#include <SDL.h>

#include "platform/Clipboard.h"
#include "platform/sdl/Utf.h"
#include "platform/sdl/VideoSdl.h"

namespace platform {

bool SetClipboardText(const std::string& utf8) {
    sdl::SdlVideoRef video;
    return video.ok() && SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool SetClipboardText(const std::u16string& text) {
    return SetClipboardText(sdl::Utf16ToUtf8(text));
}

std::string GetClipboardText() {
    sdl::SdlVideoRef video;
    if (!video.ok()) return {};
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    // Copied first, because SDL's buffer must be released with SDL_free.
    std::string out = text;
    SDL_free(text);
    return out;
}

std::u16string GetClipboardText16() {
    return sdl::Utf8ToUtf16(GetClipboardText());
}

}  // namespace platform
