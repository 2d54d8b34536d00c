/*
 * Shows a picture of fixed client size in an SDL window whose real size may differ, and turns
 * window positions back into client coordinates. PictureRect works out where the picture lies;
 * Present draws there and ToClient inverts it, so drawing and pointer input agree. Live windows
 * are listed by SDL id in one registry that the constructor and destructor maintain. Pointer state
 * sits in atomics, written by the Note methods and read by the pointer queries.
 */
#include "platform/sdl/WindowSdl.h"

#include <algorithm>
#include <map>

namespace platform::sdl {

namespace {

// Ordered by id; SDL numbers windows upwards, so the first entry is the oldest. The map does not
// own the windows.
std::map<uint32_t, SdlWindow*>& Registry() {
    static std::map<uint32_t, SdlWindow*> windows;
    return windows;
}

// Both coordinates share one word so that a single atomic load never mixes two positions. The
// casts to uint32_t keep a negative y from spreading its sign over x: (5, -1) packs to
// 0x00000005FFFFFFFF.
uint64_t PackPoint(int x, int y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 2 gives -1, not 0.
// A point just left of the picture thus stays negative instead of landing on column 0.
int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

// Takes over the window, which the destructor destroys. The client size comes from the options,
// not from SDL, and stays fixed when the real window is larger.
SdlWindow::SdlWindow(SDL_Window* window, const WindowOptions& options)
    : mWindow(window),
      mId(SDL_GetWindowID(window)),
      mWidth(options.width),
      mHeight(options.height),
      mFullScreen(options.fullScreen) {
    Registry()[mId] = this;
}

SdlWindow::~SdlWindow() {
    // Unregistered first, so FromId cannot hand out a window whose SDL side is gone.
    Registry().erase(mId);
    SDL_DestroyWindow(mWindow);
}

SdlWindow* SdlWindow::FromId(uint32_t id) {
    auto found = Registry().find(id);
    return found == Registry().end() ? nullptr : found->second;
}

uint32_t SdlWindow::FirstId() {
    return Registry().empty() ? 0 : Registry().begin()->first;
}

void SdlWindow::SetTitle(const std::string& utf8) {
    SDL_SetWindowTitle(mWindow, utf8.c_str());
}

void SdlWindow::SetPosition(int x, int y) {
    SDL_SetWindowPosition(mWindow, x, y);
}

void SdlWindow::GetPosition(int& x, int& y) const {
    SDL_GetWindowPosition(mWindow, &x, &y);
}

void SdlWindow::GetFrameSize(int& left, int& top, int& right, int& bottom) const {
    left = top = right = bottom = 0;
    if (SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0) {
        left = top = right = bottom = 0;
    }
}

void SdlWindow::Show() {
    SDL_ShowWindow(mWindow);
}
void SdlWindow::Hide() {
    SDL_HideWindow(mWindow);
}
void SdlWindow::Minimise() {
    SDL_MinimizeWindow(mWindow);
}
void SdlWindow::Restore() {
    SDL_RestoreWindow(mWindow);
}
void SdlWindow::Raise() {
    SDL_RaiseWindow(mWindow);
}

bool SdlWindow::IsVisible() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN) != 0;
}
bool SdlWindow::IsMinimised() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}
bool SdlWindow::IsMaximised() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}
bool SdlWindow::IsActive() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::CapturePointer() {
    return SDL_CaptureMouse(SDL_TRUE) == 0;
}
void SdlWindow::ReleasePointer() {
    SDL_CaptureMouse(SDL_FALSE);
}

void SdlWindow::GetPointerPosition(int& x, int& y) const {
    const uint64_t packed = mPointer.load(std::memory_order_relaxed);
    x = static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
    y = static_cast<int32_t>(static_cast<uint32_t>(packed));
}

bool SdlWindow::IsPointerInside() const {
    // The position alone is not enough, as it keeps its last noted value after the pointer leaves.
    // The bounds test then excludes the bars, whose client coordinates fall outside the picture.
    if (!mPointerOver.load(std::memory_order_relaxed)) return false;
    int x, y;
    GetPointerPosition(x, y);
    return x >= 0 && y >= 0 && x < mWidth && y < mHeight;
}

void SdlWindow::NotePointer(int clientX, int clientY) {
    mPointer.store(PackPoint(clientX, clientY), std::memory_order_relaxed);
}

void SdlWindow::NotePointerOver(bool over) {
    mPointerOver.store(over, std::memory_order_relaxed);
}

SDL_Rect SdlWindow::PictureRect() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    // An unusable or matching size gives the unscaled client area at the origin, which also keeps
    // a zero client size out of the divisions below.
    if ((w == mWidth && h == mHeight) || w <= 0 || h <= 0 || mWidth <= 0 || mHeight <= 0) {
        return SDL_Rect{0, 0, mWidth, mHeight};
    }
    // Largest picture of the client's aspect that fits, centred.
    SDL_Rect r;
    // Compares the aspects by cross multiplication, in 64 bits against overflow. A 640 x 480
    // client in a 1920 x 1080 window has 921600 > 691200, so the height decides: the picture is
    // 1440 x 1080 at x = 240.
    if (static_cast<int64_t>(w) * mHeight <= static_cast<int64_t>(h) * mWidth) {
        r.w = w;
        r.h = static_cast<int>(static_cast<int64_t>(w) * mHeight / mWidth);
    } else {
        r.h = h;
        r.w = static_cast<int>(static_cast<int64_t>(h) * mWidth / mHeight);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void SdlWindow::ToClient(int windowX, int windowY, int& clientX, int& clientY) const {
    const SDL_Rect r = PictureRect();
    if (r.w == mWidth && r.h == mHeight) {
        clientX = windowX - r.x;
        clientY = windowY - r.y;
        return;
    }
    // With a 640-wide client drawn 1440 wide at x = 240, window x 960 gives 720 * 640 / 1440 =
    // 320, and 239, in the left bar, gives -1.
    clientX = FloorDiv(static_cast<int64_t>(windowX - r.x) * mWidth, r.w);
    clientY = FloorDiv(static_cast<int64_t>(windowY - r.y) * mHeight, r.h);
}

bool SdlWindow::Present(const uint32_t* pixels, int width, int height, int pitch) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 4) return false;
    // Fetched anew for each call because SDL invalidates the surface when the window is resized.
    SDL_Surface* target = SDL_GetWindowSurface(mWindow);
    if (target == nullptr) return false;
    SDL_Rect dest = PictureRect();
    // The bars around a picture that does not cover the window are drawn once for each window
    // surface and picture area, and the window then only shows the picture's area again.
    const bool bars = dest.x != 0 || dest.y != 0 || dest.w != target->w || dest.h != target->h;
    const bool fresh = target != mBarsSurface || target->w != mBarsWidth || target->h != mBarsHeight ||
                       dest.x != mBarsArea.x || dest.y != mBarsArea.y || dest.w != mBarsArea.w || dest.h != mBarsArea.h;
    if (bars && fresh) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    bool ok = false;
    const Uint32 format = target->format->format;
    // Direct writing needs the whole area inside the surface; other cases go to SDL's blit, which
    // clips. The lock is tried last, so it is held only when this branch runs.
    if ((format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && dest.x >= 0 && dest.y >= 0 &&
        dest.x + dest.w <= target->w && dest.y + dest.h <= target->h && (SDL_MUSTLOCK(target) == 0 || SDL_LockSurface(target) == 0)) {
        // The frame's own format, or the same without alpha: our copy, with the window system's
        // sampling where it scales (FrameScaler.h).
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(dest.y) * target->pitch) + dest.x;
        mScaler.Draw(pixels, width, height, static_cast<size_t>(pitch), out, dest.w, dest.h, static_cast<size_t>(target->pitch),
                     format == SDL_PIXELFORMAT_RGB888);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        ok = true;
    } else if (SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                                      pitch, SDL_PIXELFORMAT_ARGB8888)) {
        // The frame wraps the caller's pixels without copying them. Blending is off so that they
        // replace the target's pixels whatever their alpha holds.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        if (dest.w == width && dest.h == height)
            ok = SDL_BlitSurface(frame, nullptr, target, &dest) == 0;
        else
            ok = SDL_BlitScaled(frame, nullptr, target, &dest) == 0;
        SDL_FreeSurface(frame);
    }
    if (!ok) return false;
    if (bars && !fresh) return SDL_UpdateWindowSurfaceRects(mWindow, &dest, 1) == 0;
    // Remembered only after a successful draw, so a failed one draws fresh bars again next time.
    // Null without bars makes the next frame that has them count as fresh.
    mBarsSurface = bars ? target : nullptr;
    mBarsWidth = target->w, mBarsHeight = target->h, mBarsArea = dest;
    return SDL_UpdateWindowSurface(mWindow) == 0;
}

}  // namespace platform::sdl

namespace platform {

using sdl::SdlVideoRef;
using sdl::SdlWindow;

std::unique_ptr<Window> CreateAppWindow(const WindowOptions& options, std::string* error) {
    // Keeps video running through this function; SdlWindow takes its own hold before this one
    // ends, so a successful creation never stops video in between.
    SdlVideoRef video;
    if (!video.ok()) {
        if (error) *error = video.error();
        return nullptr;
    }
    if (options.width <= 0 || options.height <= 0) {
        if (error) *error = "window size must be positive";
        return nullptr;
    }
    Uint32 flags = options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int x = options.x == WindowOptions::kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.x;
    int y = options.y == WindowOptions::kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.y;
    int width = options.width, height = options.height;
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = y = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
        // The window is made as large as the desktop: SDL takes a full-screen window to have
        // the desktop's size and draws for it, and where no window manager enlarges it (or
        // one grants less, which SDL then hears of) a window of the client's size would show
        // only the top-left part of that picture. The client size stays what was asked.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            x = bounds.x, y = bounds.y, width = bounds.w, height = bounds.h;
        }
    } else if (options.maximizable) {
        // A window the user may maximise must be resizable here; the picture scales to fit.
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (window == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlWindow>(window, options);
}

ScreenRect GetWorkArea() {
    // Starts video for the query if nothing else holds it. The usable area falls back to the whole
    // of display 0, and to an empty rectangle when video cannot start.
    SdlVideoRef video;
    SDL_Rect r{0, 0, 0, 0};
    if (!video.ok() || SDL_GetDisplayUsableBounds(0, &r) != 0) {
        if (video.ok()) SDL_GetDisplayBounds(0, &r);
    }
    return ScreenRect{r.x, r.y, r.w, r.h};
}

}  // namespace platform
