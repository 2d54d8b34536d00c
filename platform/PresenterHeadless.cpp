/*
 * Keeps a display in memory only: the sizes are stored numbers, and Present copies a frame into a
 * buffer that FramePixel reads back. LetterboxRect fits a frame into an area, and AreaToFrame
 * takes a point of that area back into the frame. MapPointer chains the two in full screen, using
 * the desktop size and the mode that SetFullScreen stored last.
 */
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/DisplayPresenter.h"

namespace platform {

PresentRect LetterboxRect(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return {};
    PresentRect r;
    // Compares the two scale factors by cross-multiplying in 64 bits, so nothing is rounded before
    // the choice. A 640x480 frame in 1920x1080 gives 921600 against 691200: the height limits, the
    // box is 1440x1080 and x is 240.
    if (static_cast<int64_t>(areaWidth) * frameHeight <= static_cast<int64_t>(areaHeight) * frameWidth) {
        r.width = areaWidth;
        r.height = static_cast<int>(static_cast<int64_t>(areaWidth) * frameHeight / frameWidth);
    } else {
        r.height = areaHeight;
        r.width = static_cast<int>(static_cast<int64_t>(areaHeight) * frameWidth / frameHeight);
    }
    r.x = (areaWidth - r.width) / 2;
    r.y = (areaHeight - r.height) / 2;
    return r;
}

namespace {
// Rounds towards minus infinity, where plain division would round towards zero. With x 240 and
// width 1440, area x 239 gives -640 / 1440, which must be -1; a 0 would count the bar's last
// pixels as frame column 0.
int FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return static_cast<int>(q);
}
}  // namespace

void AreaToFrame(const PresentRect& box, int frameWidth, int frameHeight, int areaX, int areaY,
                 int& frameX, int& frameY) {
    // Keeps the divisions below from dividing by zero. A very flat frame can get here: 1000x1 in a
    // 10x10 area has height 0.
    if (box.width <= 0 || box.height <= 0) {
        frameX = areaX;
        frameY = areaY;
        return;
    }
    // Not clamped: a point in the bars comes out negative or at least the frame's size, so callers
    // can tell it is outside.
    frameX = FloorDiv(static_cast<int64_t>(areaX - box.x) * frameWidth, box.width);
    frameY = FloorDiv(static_cast<int64_t>(areaY - box.y) * frameHeight, box.height);
}

HeadlessPresenter::HeadlessPresenter(int clientWidth, int clientHeight, int desktopWidth,
                                     int desktopHeight)
    : mClientWidth(clientWidth),
      mClientHeight(clientHeight),
      mDesktopWidth(desktopWidth),
      mDesktopHeight(desktopHeight) {}

void HeadlessPresenter::GetClientSize(int& width, int& height) const {
    width = mClientWidth;
    height = mClientHeight;
}

void HeadlessPresenter::ResizeClient(int width, int height) {
    mClientWidth = width;
    mClientHeight = height;
}

void HeadlessPresenter::GetDesktopSize(int& width, int& height) const {
    width = mDesktopWidth;
    height = mDesktopHeight;
}

void HeadlessPresenter::GetMonitorSizeMm(int& width, int& height) const {
    width = mMonitorWidth;
    height = mMonitorHeight;
}

int HeadlessPresenter::GetRefreshRate() const { return mRefreshRate; }

bool HeadlessPresenter::SetFullScreen(bool fullScreen, int modeWidth, int modeHeight) {
    mFullScreen = fullScreen;
    mModeWidth = modeWidth;
    mModeHeight = modeHeight;
    return true;
}

bool HeadlessPresenter::Present(const uint32_t* pixels, int width, int height, int pitchBytes) {
    // Refusing here leaves the previous frame and the count as they were.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 4) return false;
    // Rows are stored without padding, whatever the source pitch.
    mFrame.resize(static_cast<size_t>(width) * height);
    // One pass: each row copied with its unused top byte cleared.
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitchBytes;
        uint32_t* out = mFrame.data() + static_cast<size_t>(y) * width;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time with unaligned access, stopping before the row's end: a width of
        // 10 leaves two pixels to the loop below.
        const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * static_cast<size_t>(x))), rgb));
#endif
        // Takes the rest of the row, or all of it without SSE2. memcpy is used because the pitch
        // need not be a multiple of 4.
        for (; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, in + 4 * static_cast<size_t>(x), 4);
            out[x] = p & 0xFFFFFF;
        }
    }
    mFrameWidth = width;
    mFrameHeight = height;
    ++mPresentCount;
    return true;
}

uint32_t HeadlessPresenter::FramePixel(int x, int y) const {
    // Outside the frame reads as 0, the same as a black pixel.
    if (x < 0 || y < 0 || x >= mFrameWidth || y >= mFrameHeight) return 0;
    return mFrame[static_cast<size_t>(y) * mFrameWidth + x];
}

void HeadlessPresenter::RequestPresent() { ++mRequests; }

int HeadlessPresenter::PresentRequests() const { return mRequests.load(); }

void HeadlessPresenter::MapPointer(int windowX, int windowY, int& frameX, int& frameY) const {
    if (!mFullScreen) {
        frameX = windowX;
        frameY = windowY;
        return;
    }
    // Full screen: the window is the desktop and the mode's frame is letterboxed into it.
    const PresentRect box = LetterboxRect(mDesktopWidth, mDesktopHeight, mModeWidth, mModeHeight);
    AreaToFrame(box, mModeWidth, mModeHeight, windowX, windowY, frameX, frameY);
}

}  // namespace platform
