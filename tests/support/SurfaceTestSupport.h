/*
 * Display wires an app, a headless presenter and a DDInterface together for one screen format, and
 * its destructor undoes that set-up. Its Image and Filled make images on that display, whose
 * pixels SurfacePixel and SetSurfacePixel then reach under a surface lock. Raw and RawFrom8 work
 * out the number a pixel should have in the same format, so tests compare exact bits. The display
 * settings and the debug output hook are shared by the whole process, so keep one Display alive at
 * a time.
 */
#pragma once
// A display opened on a headless presenter in a chosen screen format, and helpers to read and
// write the raw pixels of surface images.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/display/DirectDraw.h"
#include "framework/VornAppBase.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "platform/DebugOutput.h"
#include "platform/DisplayPresenter.h"

namespace surface_test {

inline const char* FormatName(platform::ScreenFormat f) {
    switch (f) {
        case platform::ScreenFormat::X8R8G8B8: return "X8R8G8B8";
        case platform::ScreenFormat::X8B8G8R8: return "X8B8G8R8";
        case platform::ScreenFormat::R5G6B5: return "R5G6B5";
        case platform::ScreenFormat::X1R5G5B5: return "X1R5G5B5";
        case platform::ScreenFormat::R8G8B8: return "R8G8B8";
    }
    // Reached only by a value outside the cases above; without a default label the compiler can
    // warn when a new format lacks a name.
    return "?";
}

// The raw pixel of the format holding channel values already in the format's widths.
inline uint32_t Raw(platform::ScreenFormat format, uint32_t r, uint32_t g, uint32_t b) {
    const platform::DDPixelFormat f = platform::PixelFormatOf(format);
    // Nothing is masked here, so a value too wide for its channel spills into its neighbour. In
    // R5G6B5, with red in the top five bits, (31, 0, 0) gives 31 << 11 = 0xF800.
    return (r << DDInterface::MaskShift(f.redMask)) | (g << DDInterface::MaskShift(f.greenMask)) |
           (b << DDInterface::MaskShift(f.blueMask));
}

// Channel values of an 8-bit colour cut to the format's widths.
inline uint32_t RawFrom8(platform::ScreenFormat format, uint32_t r, uint32_t g, uint32_t b) {
    const platform::DDPixelFormat f = platform::PixelFormatOf(format);
    // The low bits are dropped, not rounded: for a 5-bit channel 255 >> 3 gives 31, and 7 >> 3
    // gives 0.
    return Raw(format, r >> (8 - DDInterface::MaskBits(f.redMask)), g >> (8 - DDInterface::MaskBits(f.greenMask)),
               b >> (8 - DDInterface::MaskBits(f.blueMask)));
}

struct Display {
    VornAppBase app;
    // Stays 320 x 240 whatever size the constructor is given; that size goes to the display mode
    // and the app.
    platform::HeadlessPresenter presenter{320, 240};
    // Declared after app and presenter, so it is destroyed before them.
    DDInterface display{&app};

    explicit Display(platform::ScreenFormat format, bool windowed = true, int width = 320, int height = 240) {
        platform::SetDebugOutputHook([](const std::string&) {});
        platform::ResetDisplaySettings();
        platform::DisplaySettings settings;
        settings.desktopFormat = format;
        settings.modes.push_back({width, height});
        platform::SetDisplaySettings(settings);
        app.mWidth = width;
        app.mHeight = height;
        // Any format that is not 16 bits, R8G8B8 included if it is stored in 24, counts as a depth
        // of 32.
        app.mColorDepth = platform::PixelFormatOf(format).rgbBitCount == 16 ? 16 : 32;
        app.mDDInterface = &display;
        result = display.Init(&presenter, windowed);
    }
    ~Display() {
        display.ReleaseSurfaces();
        // app outlives display in the destruction order and must not be left pointing at it.
        app.mDDInterface = nullptr;
        platform::ResetDisplaySettings();
        platform::SetDebugOutputHook(nullptr);
    }
    // Init's return code, kept for the test to check, since the constructor itself asserts
    // nothing.
    int32_t result = -1;

    // A surface image (not yet with a surface) holding the pixels.
    std::unique_ptr<DDImage> Image(int32_t w, int32_t h, const std::vector<uint32_t>& argb) {
        auto image = std::make_unique<DDImage>(&display);
        // Only a pointer is passed, with no length, so argb must hold at least w * h values.
        image->SetBits(argb.data(), w, h, true);
        return image;
    }
    std::unique_ptr<DDImage> Filled(int32_t w, int32_t h, uint32_t argb) {
        return Image(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
    }
};

// The raw pixel of a surface image's surface (generated when it has none).
inline uint32_t SurfacePixel(DDImage& image, int32_t x, int32_t y) {
    EXPECT_TRUE(image.LockSurface());
    const auto& d = image.mLockedSurfaceDesc;
    // The pitch counts bytes, so the row is found through a byte pointer, and only then does x
    // count whole pixels. With a pitch of 640, row 2 starts 1280 bytes in.
    const auto* row = static_cast<const uint8_t*>(d.surface) + static_cast<ptrdiff_t>(y) * d.pitch;
    const uint32_t v = d.pixelFormat.rgbBitCount == 16 ? reinterpret_cast<const uint16_t*>(row)[x]
                                                       : reinterpret_cast<const uint32_t*>(row)[x];
    image.UnlockSurface();
    return v;
}

inline void SetSurfacePixel(DDImage& image, int32_t x, int32_t y, uint32_t v) {
    // A failed lock returns from this helper before anything is written, but the calling test
    // carries on.
    ASSERT_TRUE(image.LockSurface());
    const auto& d = image.mLockedSurfaceDesc;
    auto* row = static_cast<uint8_t*>(d.surface) + static_cast<ptrdiff_t>(y) * d.pitch;
    if (d.pixelFormat.rgbBitCount == 16)
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
    else
        reinterpret_cast<uint32_t*>(row)[x] = v;
    image.UnlockSurface();
}

// Each pixel here must fit the 16-bit or 32-bit access of SurfacePixel and SetSurfacePixel.
inline const platform::ScreenFormat kFormats[] = {platform::ScreenFormat::X8R8G8B8, platform::ScreenFormat::X8B8G8R8,
                                                  platform::ScreenFormat::R5G6B5, platform::ScreenFormat::X1R5G5B5};

}  // namespace surface_test
