#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowOptions {
    std::string title;  // UTF-8
    int width = 640;    // client size the program draws for
    int height = 480;
    // Full screen is the desktop's own mode with the picture scaled up to fit, keeping its
    // aspect (black bars fill the rest); mouse positions are reported in the requested size.
    bool fullScreen = false;
    // Top-left of the client area in desktop coordinates; kCentred places it in the middle.
    static constexpr int kCentred = INT32_MIN;
    int x = kCentred;
    int y = kCentred;
    bool visible = true;
    bool maximizable = false;
};

// The program's top-level window. Every member is for the main thread unless it says otherwise.
class Window {
public:
    virtual ~Window() = default;

    // Identity carried by the messages of this window (WindowMessage::window); never 0.
    virtual uint32_t Id() const = 0;

    virtual void SetTitle(const std::string& utf8) = 0;
    virtual bool IsFullScreen() const = 0;
    // The size the program draws for (the requested size, also in full screen).
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // Client-area top-left in desktop coordinates.
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int& x, int& y) const = 0;
    // Thickness of the frame the window manager draws around the client area (0 when none).
    virtual void GetFrameSize(int& left, int& top, int& right, int& bottom) const = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Minimise() = 0;
    virtual void Restore() = 0;
    // Brings the window to the front and gives it the keyboard focus.
    virtual void Raise() = 0;

    virtual bool IsVisible() const = 0;
    virtual bool IsMinimised() const = 0;
    virtual bool IsMaximised() const = 0;
    // The window has the keyboard focus (it is the active window).
    virtual bool IsActive() const = 0;

    // Keeps mouse messages coming while the pointer is outside the window; false when the
    // system refused.
    virtual bool CapturePointer() = 0;
    virtual void ReleasePointer() = 0;

    // The last pointer position seen over the window, in client coordinates, and whether the
    // pointer is over the client area. Safe to call from any thread.
    virtual void GetPointerPosition(int& x, int& y) const = 0;
    virtual bool IsPointerInside() const = 0;

    // Shows one frame of 0xAARRGGBB pixels (alpha ignored), scaled to the client area.
    // pitch is in bytes. False when the frame could not be shown.
    virtual bool Present(const uint32_t* pixels, int width, int height, int pitch) = 0;
};

// Makes the window (SDL video starts with the first window). Null with the reason in *error
// when it could not be made.
std::unique_ptr<Window> CreateAppWindow(const WindowOptions& options, std::string* error = nullptr);

// The part of the main desktop not covered by panels and task bars.
ScreenRect GetWorkArea();

}  // namespace platform
