#pragma once
// State shared by the display object and its surfaces.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/display/DirectDraw.h"

namespace platform {

struct DisplayDevice {
    // Guards surface state, blits, flips and presenting, which the cursor thread and the main
    // thread both reach.
    std::mutex mutex;
    DisplayPresenter* window = nullptr;
    bool levelSet = false;
    bool exclusive = false;
    std::thread::id presentThread;
    bool modeSet = false;
    int modeWidth = 0;
    int modeHeight = 0;
    DDPixelFormat modeFormat;
    DDPixelFormat desktopFormat;
    std::atomic<uint32_t> videoUsed{0};
    uint32_t videoTotal = 0;
    std::weak_ptr<DisplaySurface> primary;
    std::atomic<bool> dirty{false};
    std::vector<uint32_t> scratch;
    std::vector<uint32_t> wide;  // 16-bit value to 0x00RRGGBB
    DDPixelFormat wideFormat;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    // Under the mutex: the front buffer changed. Shown at once on the presenting thread; from
    // any other thread it is marked and the presenting thread is woken.
    void FrontChanged(const uint8_t* pixels, int width, int height, int pitch,
                      const DDPixelFormat& format);
    void Show(const uint8_t* pixels, int width, int height, int pitch, const DDPixelFormat& format);
    DDPixelFormat ScreenFormat() const { return modeSet && exclusive ? modeFormat : desktopFormat; }
    int RefreshRate() const;
};

// Next pending failure of the call, or DD_OK.
HResult TakeInjectedFailure(DisplayCall call);

// Position and width of a channel mask.
inline int MaskShift(uint32_t mask) {
    if (mask == 0) return 0;
    int s = 0;
    while ((mask & 1) == 0) mask >>= 1, ++s;
    return s;
}
inline int MaskBits(uint32_t mask) {
    mask >>= MaskShift(mask);
    int b = 0;
    while (mask != 0) mask >>= 1, ++b;
    return b;
}

}  // namespace platform
