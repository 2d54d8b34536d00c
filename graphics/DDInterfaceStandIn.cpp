// Stand-in of the display's window side until the display lands: the screen image is a
// memory image of the application's size, presented straight to the window.
#include "framework/VornAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/Window.h"

DDInterface::DDInterface(VornAppBase* app) : mApp(app) {}

DDInterface::~DDInterface() { delete mScreenImage; }

int DDInterface::Init(platform::Window* window, bool windowed) {
    // Cleared first, so that after a failed repeat call Redraw refuses to present, even if an
    // earlier Init succeeded.
    mInitialized = false;
    mWindow = window;
    mIsWindowed = windowed;
    if (mInjectedInitResult != RESULT_OK) {
        mErrorString = "injected failure";
        return mInjectedInitResult;
    }
    mWidth = mApp != nullptr ? mApp->mWidth : 640;
    mHeight = mApp != nullptr ? mApp->mHeight : 480;
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mPresentationRect = IntRect(0, 0, mWidth, mHeight);
    // An image of the right size is kept with its pixels. A change of size deletes it, so pointers
    // taken from GetScreenImage must be fetched again after Init.
    if (mScreenImage == nullptr || mScreenImage->GetWidth() != mWidth || mScreenImage->GetHeight() != mHeight) {
        delete mScreenImage;
        mScreenImage = new MemoryImage(mApp);
        mScreenImage->Create(mWidth, mHeight);
    }
    mInitialized = true;
    return RESULT_OK;
}

std::string DDInterface::ResultToString(int code) {
    // Indexed by the result code, so the order of the names must follow the enum.
    static const char* const kNames[] = {"RESULT_OK",           "RESULT_FAIL",
                                         "RESULT_DD_CREATE_FAIL", "RESULT_SURFACE_FAIL",
                                         "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL",
                                         "RESULT_INVALID_COLORDEPTH"};
    if (code >= 0 && code <= 6) return kNames[code];
    return "RESULT_UNKNOWN";
}

bool DDInterface::Redraw(const IntRect*) {
    if (!mInitialized || mInjectedPresentFailure) return false;
    // The drawn position is updated before the window is tried, so it moves on even when there is
    // no window or the window refuses the frame.
    mCursorDrawnX = mCursorX;
    mCursorDrawnY = mCursorY;
    if (mWindow == nullptr) return true;
    // The last argument is the length of a row in bytes, at four bytes a pixel: 640 pixels make
    // 2560.
    return mWindow->Present(mScreenImage->GetBits(), mWidth, mHeight, mWidth * 4);
}

// The cursor is drawn at once.
void DDInterface::SetCursorPos(int32_t x, int32_t y) {
    mCursorX = mCursorDrawnX = x;
    mCursorY = mCursorDrawnY = y;
}

// Only the pointers are compared, so new pixels in the same image object count as no change. The
// image stays the caller's; the destructor deletes only the screen image.
bool DDInterface::SetCursorImage(Image* image) {
    if (image == mCursorImage) return false;
    mCursorImage = image;
    return true;
}

void DDInterface::RecreateScreenImage(bool) {}
