#pragma once
// Where the display layer shows its primary surface: a window on the desktop, or nothing at
// all (tests). The display object calls Present on the thread that owns the display (the main
// thread); other threads that change the primary only call RequestPresent.
#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {

class DisplayPresenter {
public:
    virtual ~DisplayPresenter() = default;

    // The size of the window's client area, which a windowed primary surface covers.
    virtual void GetClientSize(int& width, int& height) const = 0;
    // Windowed pictures wider than the window (aspect correction) ask for a bigger client area.
    virtual void ResizeClient(int width, int height) = 0;
    virtual void GetDesktopSize(int& width, int& height) const = 0;
    // The monitor's physical size in millimetres; 0 when the system does not know it.
    virtual void GetMonitorSizeMm(int& width, int& height) const = 0;
    // The monitor's refresh rate in Hz; 0 when unknown.
    virtual int GetRefreshRate() const = 0;
    // Full screen shows frames of the mode's size letterboxed on the whole desktop.
    virtual bool SetFullScreen(bool fullScreen, int modeWidth, int modeHeight) = 0;
    // Shows one frame of 0x00RRGGBB pixels (the top byte is ignored). Presenting thread only.
    virtual bool Present(const uint32_t* pixels, int width, int height, int pitchBytes) = 0;
    // Asks the presenting thread to present soon. Any thread.
    virtual void RequestPresent() = 0;
    // A pointer position as the window reports it, in the coordinates of the frames shown.
    virtual void MapPointer(int windowX, int windowY, int& frameX, int& frameY) const = 0;
};

// Where a frame of frameWidth x frameHeight lands when it is scaled, keeping its aspect, into an
// area of areaWidth x areaHeight, centred (black bars fill the rest).
struct PresentRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PresentRect LetterboxRect(int areaWidth, int areaHeight, int frameWidth, int frameHeight);
// The frame pixel under an area position, for the letterboxed frame above; positions on the
// bars map to the nearest edge outside the frame (negative or past the size).
void AreaToFrame(const PresentRect& box, int frameWidth, int frameHeight, int areaX, int areaY,
                 int& frameX, int& frameY);

// A presenter without a window: it keeps a copy of the last frame shown, so that tests can
// look at it, and counts the requests from other threads.
class HeadlessPresenter final : public DisplayPresenter {
public:
    explicit HeadlessPresenter(int clientWidth = 640, int clientHeight = 480,
                               int desktopWidth = 1280, int desktopHeight = 1024);

    void GetClientSize(int& width, int& height) const override;
    void ResizeClient(int width, int height) override;
    void GetDesktopSize(int& width, int& height) const override;
    void GetMonitorSizeMm(int& width, int& height) const override;
    int GetRefreshRate() const override;
    bool SetFullScreen(bool fullScreen, int modeWidth, int modeHeight) override;
    bool Present(const uint32_t* pixels, int width, int height, int pitchBytes) override;
    void RequestPresent() override;
    void MapPointer(int windowX, int windowY, int& frameX, int& frameY) const override;

    void SetMonitorSizeMm(int width, int height) { mMonitorWidth = width, mMonitorHeight = height; }
    void SetRefreshRate(int hz) { mRefreshRate = hz; }

    // The last frame shown (0x00RRGGBB, rows without gaps) and how many frames were shown.
    const std::vector<uint32_t>& Frame() const { return mFrame; }
    int FrameWidth() const { return mFrameWidth; }
    int FrameHeight() const { return mFrameHeight; }
    uint32_t FramePixel(int x, int y) const;
    int PresentCount() const { return mPresentCount; }
    int PresentRequests() const;
    bool IsFullScreen() const { return mFullScreen; }

private:
    int mClientWidth, mClientHeight, mDesktopWidth, mDesktopHeight;
    int mMonitorWidth = 400, mMonitorHeight = 300;
    int mRefreshRate = 60;
    bool mFullScreen = false;
    int mModeWidth = 0, mModeHeight = 0;
    std::vector<uint32_t> mFrame;
    int mFrameWidth = 0, mFrameHeight = 0;
    int mPresentCount = 0;
    std::atomic<int> mRequests{0};
};

}  // namespace platform
