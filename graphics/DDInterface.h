#pragma once

#include <cstdint>
#include <string>

#include "framework/Rect.h"

class Image;
class MemoryImage;
class VornAppBase;
namespace platform {
class Window;
}

// Least of the display that the memory images and the application object need. The display
// class replaces this stand-in; until then a display is a 32-bit 8-8-8 screen unless other
// masks are given, its screen image is a memory image, and a present hands the pixels to the
// window (or keeps them when there is none).
class DDInterface {
public:
    enum {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7,
    };

    int32_t mBitCount = 32;
    uint32_t mRedMask = 0xFF0000;
    uint32_t mGreenMask = 0x00FF00;
    uint32_t mBlueMask = 0x0000FF;
    int32_t mRedBits = 8, mGreenBits = 8, mBlueBits = 8;
    int32_t mRedShift = 16, mGreenShift = 8, mBlueShift = 0;
    bool mIs3D = false;

    DDInterface() = default;
    DDInterface(int32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
    explicit DDInterface(VornAppBase* app);
    ~DDInterface();
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // Width and position of a channel mask: bit positions from its lowest to its highest set bit.
    static int32_t MaskBits(uint32_t mask);
    static int32_t MaskShift(uint32_t mask);

    // Stand-in of the display proper (the application object's side of it).
    int Init(platform::Window* window, bool windowed);
    static std::string ResultToString(int code);
    MemoryImage* GetScreenImage() { return mScreenImage; }
    // Presents the screen image; false when not initialised or the window refused the frame.
    bool Redraw(const IntRect* changed);
    void SetCursorPos(int32_t x, int32_t y);
    // True when the image changed.
    bool SetCursorImage(Image* image);
    void RecreateScreenImage(bool videoMemory);
    void RemoveImageTexture(MemoryImage*) {}

    VornAppBase* mApp = nullptr;
    platform::Window* mWindow = nullptr;
    bool mInitialized = false;
    bool mIsWindowed = true;
    int32_t mWidth = 0, mHeight = 0;  // draw size
    int32_t mDisplayWidth = 0, mDisplayHeight = 0;
    IntRect mPresentationRect;
    uint32_t mRefreshRate = 60;
    uint32_t mMillisecondsPerFrame = 16;
    std::string mErrorString;
    int32_t mCursorX = 0, mCursorY = 0;            // requested position
    int32_t mCursorDrawnX = 0, mCursorDrawnY = 0;  // where it was last drawn
    Image* mCursorImage = nullptr;
    bool mTestRanFresh = false;  // the 3D self-test ran during the last Init
    MemoryImage* mScreenImage = nullptr;  // owned
    // Test knobs of the stand-in: Init returns this code when not RESULT_OK; presents fail.
    int mInjectedInitResult = RESULT_OK;
    bool mInjectedPresentFailure = false;
};

// The display of the process's application object, or a 32-bit display when there is none.
DDInterface& ProcessDisplay();
