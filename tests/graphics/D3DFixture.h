/*
 * Gives a test an app, a headless window and, on request, a display with 3D started on it, then
 * lets the test paint the draw surface and read it back as plain pixels. Platform settings have to
 * be changed before Open, because that is where the display is built and initialised. SetUp and
 * TearDown both reset these process-wide settings, so nothing leaks in from an earlier test or out
 * to the next.
 */
#pragma once
// A display with 3D on over a headless window, its settings in a temporary folder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "devices/d3d/Direct3DProfile.h"
#include "devices/display/DirectDraw.h"
#include "framework/VornAppBase.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/D3DTester.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/SettingsStore.h"
#include "tests/support/TempDir.h"

class D3DFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 128, kHeight = 96;

    void SetUp() override {
        platform::ResetDisplaySettings();
        platform::ResetDirect3DProfile();
        app = std::make_unique<VornAppBase>();
        app->mWidth = kWidth;
        app->mHeight = kHeight;
        app->mAuto3D = true;
        app->mRegistryKey = "VornD3DTest";
        app->SetSettingsStore(std::make_unique<platform::SettingsStore>("VornD3DTest", temp.Path().string()));
    }

    void TearDown() override {
        // Close comes first: it writes to app and destroys the display that was built on app's
        // address.
        Close();
        app.reset();
        platform::ResetDisplaySettings();
        platform::ResetDirect3DProfile();
    }

    // Opens the display; true when 3D came on.
    bool Open() {
        // Lets a test open again with another profile.
        Close();
        display = std::make_unique<DDInterface>(app.get());
        app->mDDInterface = display.get();
        const int32_t result = display->Init(&window, true);
        EXPECT_EQ(result, 0) << display->mErrorString;
        return result == 0 && display->mIs3D;
    }

    void Close() {
        display.reset();
        app->mDDInterface = nullptr;
    }

    // Usable only between a successful Open and Close; display is null otherwise.
    D3DInterface& Renderer() { return *display->mD3DInterface; }
    DDImage& Screen() { return *display->GetScreenImage(); }

    // The draw surface's pixels (0x00RRGGBB) after the frame is closed.
    std::vector<uint32_t> Frame() {
        Renderer().Flush();
        platform::DDSurfaceDesc desc;
        std::vector<uint32_t> out;
        if (platform::Failed(display->mDrawSurface->Lock(nullptr, &desc, platform::DDLOCK_WAIT))) return out;
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x) {
                uint32_t p;
                // Rows are pitch bytes apart, which may exceed 4 * width: pixel (2, 1) lies at
                // pitch + 8.
                std::memcpy(&p, static_cast<uint8_t*>(desc.surface) + y * desc.pitch + 4 * x, 4);
                out.push_back(p & 0xFFFFFF);
            }
        display->mDrawSurface->Unlock(nullptr);
        return out;
    }

    // Fills the draw surface with a pattern (between frames).
    void PaintBackground(const std::vector<uint32_t>& pixels) {
        // pixels needs width * height packed entries, 12288 for 128 x 96, while the target
        // advances by pitch.
        platform::DDSurfaceDesc desc;
        ASSERT_EQ(display->mDrawSurface->Lock(nullptr, &desc, platform::DDLOCK_WAIT), platform::DD_OK);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::memcpy(static_cast<uint8_t*>(desc.surface) + y * desc.pitch, pixels.data() + y * desc.width, 4 * desc.width);
        display->mDrawSurface->Unlock(nullptr);
    }

    // pixel is a plain function pointer, so a lambda passed here cannot capture.
    std::unique_ptr<MemoryImage> MakeImage(int w, int h, uint32_t (*pixel)(int x, int y)) {
        auto image = std::make_unique<MemoryImage>(app.get());
        std::vector<uint32_t> bits(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y) * w + x] = pixel(x, y);
        image->SetBits(bits.data(), w, h, true);
        return image;
    }

    // Members are destroyed in reverse order, so the folder goes last, after the app that was
    // given the settings store.
    testing_support::TempDir temp;
    platform::HeadlessPresenter window{kWidth, kHeight};
    std::unique_ptr<VornAppBase> app;
    std::unique_ptr<DDInterface> display;
};
