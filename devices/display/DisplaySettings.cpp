/*
 * Keeps one process-wide store of display settings and injected failures, and turns screen formats
 * into pixel masks. Settings go in and out as whole copies under the store's mutex, so a reader
 * never sees half of an update. Lock, Blt and Flip ask here for a pending failure before they
 * touch any pixels.
 */
#include <mutex>

#include "devices/InjectedFailures.h"

#include "devices/display/DisplayDevice.h"

namespace platform {
namespace {

struct SettingsStore {
    std::mutex mutex;
    DisplaySettings settings;
    InjectedFailures<DisplayCall> failures;
};

SettingsStore& Store() {
    // A function-local static is built on first use, and C++ makes that first use thread-safe.
    static SettingsStore store;
    return store;
}

}  // namespace

DDPixelFormat PixelFormatOf(ScreenFormat format) {
    DDPixelFormat f;
    f.flags = DDPF_RGB;
    switch (format) {
        case ScreenFormat::X8R8G8B8: f.rgbBitCount = 32, f.redMask = 0xFF0000, f.greenMask = 0xFF00, f.blueMask = 0xFF; break;
        case ScreenFormat::X8B8G8R8: f.rgbBitCount = 32, f.redMask = 0xFF, f.greenMask = 0xFF00, f.blueMask = 0xFF0000; break;
        // Green gets the sixth bit: 0xF800, 0x7E0 and 0x1F hold 5, 6 and 5 bits and fill all 16.
        case ScreenFormat::R5G6B5: f.rgbBitCount = 16, f.redMask = 0xF800, f.greenMask = 0x7E0, f.blueMask = 0x1F; break;
        case ScreenFormat::X1R5G5B5: f.rgbBitCount = 16, f.redMask = 0x7C00, f.greenMask = 0x3E0, f.blueMask = 0x1F; break;
        case ScreenFormat::R8G8B8: f.rgbBitCount = 24, f.redMask = 0xFF0000, f.greenMask = 0xFF00, f.blueMask = 0xFF; break;
    }
    return f;
}

DisplaySettings GetDisplaySettings() {
    std::lock_guard<std::mutex> guard(Store().mutex);
    return Store().settings;
}

void SetDisplaySettings(const DisplaySettings& settings) {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().settings = settings;
}

void FailDisplayCall(DisplayCall call, HResult result, int skip) {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().failures.Add(call, result, skip);
}

void ResetDisplaySettings() {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().settings = DisplaySettings();
    Store().failures.Clear();
}

HResult TakeInjectedFailure(DisplayCall call) {
    // With nothing pending the call returns before taking the mutex.
    if (!Store().failures.AnyPending()) return DD_OK;
    std::lock_guard<std::mutex> guard(Store().mutex);
    return Store().failures.Take(call);
}

}  // namespace platform
