/*
 * Creates mouse cursors through SDL from system shapes, ARGB pixels or a pair of bit masks, and
 * sets or hides the current one. Each creator checks its input, starts video, makes the SDL cursor
 * and passes both to Wrap, which returns null if SDL made none. The resulting object holds its
 * video reference as long as it lives.
 */
#include <SDL.h>

#include <vector>

#include "platform/Cursor.h"
#include "platform/sdl/VideoSdl.h"

namespace platform {

namespace {

class SdlCursor final : public Cursor {
public:
    SdlCursor(std::unique_ptr<sdl::SdlVideoRef> video, SDL_Cursor* cursor)
        : mVideo(std::move(video)), mCursor(cursor) {}
    ~SdlCursor() override {
        // SDL falls back to its default cursor when the current one goes.
        SDL_FreeCursor(mCursor);
    }
    SDL_Cursor* get() const { return mCursor; }

private:
    // Released only after the destructor body has run, so video is still held while the cursor is
    // freed.
    std::unique_ptr<sdl::SdlVideoRef> mVideo;
    SDL_Cursor* mCursor;
};

std::unique_ptr<sdl::SdlVideoRef> StartVideo() {
    auto video = std::make_unique<sdl::SdlVideoRef>();
    if (!video->ok()) return nullptr;
    return video;
}

SDL_SystemCursor ToSdl(SystemCursor shape) {
    switch (shape) {
        case SystemCursor::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
        case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case SystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
        case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
        case SystemCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
        case SystemCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case SystemCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
        case SystemCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case SystemCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
        case SystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
        case SystemCursor::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    }
    // Reached only for a value outside the enumeration.
    return SDL_SYSTEM_CURSOR_ARROW;
}

std::unique_ptr<Cursor> Wrap(std::unique_ptr<sdl::SdlVideoRef> video, SDL_Cursor* cursor) {
    if (cursor == nullptr) return nullptr;
    return std::make_unique<SdlCursor>(std::move(video), cursor);
}

}  // namespace

std::unique_ptr<Cursor> CreateSystemCursor(SystemCursor shape) {
    auto video = StartVideo();
    if (!video) return nullptr;
    return Wrap(std::move(video), SDL_CreateSystemCursor(ToSdl(shape)));
}

std::unique_ptr<Cursor> CreateImageCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) {
    // The hot spot must lie inside the image: for a width of 32, hotX runs from 0 to 31.
    if (pixels == nullptr || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width ||
        hotY >= height) {
        return nullptr;
    }
    auto video = StartVideo();
    if (!video) return nullptr;
    // The surface borrows the caller's pixels instead of copying them, so it must not outlive this
    // call. A row is width * 4 bytes, without padding. The color cursor keeps its own copy, which
    // is why the surface can be freed right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return Wrap(std::move(video), cursor);
}

std::unique_ptr<Cursor> CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                         int height, int hotX, int hotY) {
    // Eight pixels share a byte, so the width must be a multiple of 8; a 32 by 32 cursor takes 4 *
    // 32 = 128 bytes per mask.
    if (andMask == nullptr || xorMask == nullptr || width <= 0 || height <= 0 || width % 8 != 0 || hotX < 0 ||
        hotY < 0 || hotX >= width || hotY >= height) {
        return nullptr;
    }
    auto video = StartVideo();
    if (!video) return nullptr;
    // SDL's planes: data 1 / mask 1 black, 0 / 1 white, 0 / 0 transparent, 1 / 0 inverted.
    const size_t bytes = static_cast<size_t>(width / 8) * static_cast<size_t>(height);
    std::vector<Uint8> data(bytes), mask(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        // Per bit: mask = NOT AND; data = XOR where AND is 1, NOT XOR where AND is 0.
        mask[i] = static_cast<Uint8>(~andMask[i]);
        // For AND 0, XOR 0 this gives data 1, mask 1: black. AND 0, XOR 1 gives 0 and 1, white;
        // AND 1, XOR 0 gives 0 and 0, transparent; AND 1, XOR 1 gives 1 and 0, inverted.
        data[i] = static_cast<Uint8>((andMask[i] & xorMask[i]) | (~andMask[i] & ~xorMask[i]));
    }
    return Wrap(std::move(video), SDL_CreateCursor(data.data(), mask.data(), width, height, hotX, hotY));
}

// Null restores SDL's default cursor. Any other cursor must come from the creators above, since
// the cast to SdlCursor is unchecked.
void SetCursor(const Cursor* cursor) {
    if (cursor == nullptr) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    SDL_SetCursor(static_cast<const SdlCursor*>(cursor)->get());
}

void ShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
