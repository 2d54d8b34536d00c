#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/FrameScaler.h"
#include "platform/Window.h"
#include "platform/sdl/VideoSdl.h"

namespace platform::sdl {

class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, const WindowOptions& options);
    ~SdlWindow() override;

    // The live window with this SDL id, or null. Main thread only.
    static SdlWindow* FromId(uint32_t id);
    // The id of the oldest live window (the main window), 0 when there is none.
    static uint32_t FirstId();

    uint32_t Id() const override { return mId; }
    void SetTitle(const std::string& utf8) override;
    bool IsFullScreen() const override { return mFullScreen; }
    int ClientWidth() const override { return mWidth; }
    int ClientHeight() const override { return mHeight; }
    void SetPosition(int x, int y) override;
    void GetPosition(int& x, int& y) const override;
    void GetFrameSize(int& left, int& top, int& right, int& bottom) const override;
    void Show() override;
    void Hide() override;
    void Minimise() override;
    void Restore() override;
    void Raise() override;
    bool IsVisible() const override;
    bool IsMinimised() const override;
    bool IsMaximised() const override;
    bool IsActive() const override;
    bool CapturePointer() override;
    void ReleasePointer() override;
    void GetPointerPosition(int& x, int& y) const override;
    bool IsPointerInside() const override;
    bool Present(const uint32_t* pixels, int width, int height, int pitch) override;

    // Where the client picture lies inside the window, in window pixels.
    SDL_Rect PictureRect() const;
    // Window pixel position to client coordinates.
    void ToClient(int windowX, int windowY, int& clientX, int& clientY) const;
    // Bookkeeping by the event pump.
    void NotePointer(int clientX, int clientY);
    void NotePointerOver(bool over);
    // The window system lost what the window showed: the next present shows all of it again.
    void NoteExposed() { mBarsSurface = nullptr; }

private:
    SdlVideoRef mVideo;  // first member: video outlives the window
    SDL_Window* mWindow;
    uint32_t mId;
    int mWidth;
    int mHeight;
    bool mFullScreen;
    std::atomic<uint64_t> mPointer{0};
    std::atomic<bool> mPointerOver{false};
    FrameScaler mScaler;
    // The window surface and picture area whose bars were last drawn (none: null).
    SDL_Surface* mBarsSurface = nullptr;
    int mBarsWidth = 0, mBarsHeight = 0;
    SDL_Rect mBarsArea{0, 0, 0, 0};
};

}  // namespace platform::sdl
