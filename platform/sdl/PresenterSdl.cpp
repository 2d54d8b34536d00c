/*
 * Shows frames in an existing window and answers size questions about the window and the desktop.
 * It keeps three sizes apart: the client size the caller has set, the window's real one, and that
 * of the last frame, which MapPointer needs to turn window positions into frame positions. Repaint
 * requests go through the event pump as WM_PAINT, and Present clears the mark that one is under
 * way.
 */
#include <SDL.h>

#include <atomic>

#include "platform/EventPump.h"
#include "platform/PresenterWindow.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

class WindowPresenter final : public DisplayPresenter {
public:
    explicit WindowPresenter(Window& window)
        : mWindow(window), mClientWidth(window.ClientWidth()), mClientHeight(window.ClientHeight()) {}

    void GetClientSize(int& width, int& height) const override {
        width = mClientWidth;
        height = mClientHeight;
    }

    // The window keeps its size; a wider picture is scaled into it.
    void ResizeClient(int width, int height) override {
        mClientWidth = width;
        mClientHeight = height;
    }

    void GetDesktopSize(int& width, int& height) const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            width = mode.w;
            height = mode.h;
        } else {
            width = mWindow.ClientWidth();
            height = mWindow.ClientHeight();
        }
    }

    void GetMonitorSizeMm(int& width, int& height) const override {
        // Both stay 0 when SDL knows no usable resolution.
        width = height = 0;
        float hdpi = 0, vdpi = 0;
        int w = 0, h = 0;
        GetDesktopSize(w, h);
        if (SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) != 0 || hdpi <= 0 || vdpi <= 0) return;
        // Pixels over dots per inch gives inches: 1920 at 96 dpi is 20 inches, about 508 mm.
        width = static_cast<int>(w / hdpi * 25.4f);
        height = static_cast<int>(h / vdpi * 25.4f);
    }

    int GetRefreshRate() const override {
        SDL_DisplayMode mode;
        return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
    }

    bool SetFullScreen(bool fullScreen, int modeWidth, int modeHeight) override {
        mModeWidth = modeWidth;
        mModeHeight = modeHeight;
        SDL_Window* window = SDL_GetWindowFromID(mWindow.Id());
        if (window == nullptr) return false;
        const bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        // Already in the wanted state counts as success without another call to SDL.
        if (now == fullScreen) return true;
        // This kind of full screen covers the desktop at its present resolution; the video mode is
        // not switched.
        return SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }

    bool Present(const uint32_t* pixels, int width, int height, int pitchBytes) override {
        // Cleared before drawing, so a request that comes in meanwhile posts a new paint instead
        // of being swallowed.
        mRequested = false;
        mFrameWidth = width;
        mFrameHeight = height;
        return mWindow.Present(pixels, width, height, pitchBytes);
    }

    void RequestPresent() override {
        // One wake-up at a time: the cursor thread asks far more often than frames are shown.
        if (mRequested.exchange(true)) return;
        // If posting fails, no paint will come to clear the mark, so it is taken back here and the
        // next request can try again.
        if (!PostWindowMessage({mWindow.Id(), WM_PAINT, 0, 0})) mRequested = false;
    }

    // The window reports positions in its client size; frames of another size are scaled.
    void MapPointer(int windowX, int windowY, int& frameX, int& frameY) const override {
        // Before the first frame, or with an empty window, there is no scale to compute, so the
        // position passes through unchanged.
        const int cw = mWindow.ClientWidth(), ch = mWindow.ClientHeight();
        if (mFrameWidth <= 0 || mFrameHeight <= 0 || cw <= 0 || ch <= 0 ||
            (mFrameWidth == cw && mFrameHeight == ch)) {
            frameX = windowX;
            frameY = windowY;
            return;
        }
        AreaToFrame(PresentRect{0, 0, cw, ch}, mFrameWidth, mFrameHeight, windowX, windowY, frameX, frameY);
    }

private:
    // Not owned: the window must outlive the presenter.
    Window& mWindow;
    // The size the caller believes in; it starts as the window's and then changes only through
    // ResizeClient.
    int mClientWidth, mClientHeight;
    int mModeWidth = 0, mModeHeight = 0;
    int mFrameWidth = 0, mFrameHeight = 0;
    // Atomic because requests may come from another thread than the one presenting.
    std::atomic<bool> mRequested{false};
};

}  // namespace

std::unique_ptr<DisplayPresenter> CreateWindowPresenter(Window& window) {
    return std::make_unique<WindowPresenter>(window);
}

}  // namespace platform
