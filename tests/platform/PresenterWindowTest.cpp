// The display layer shown in a real window: on SDL's dummy driver, and on the X server in
// DISPLAY (a screenshot of the screen must show the frame, and full-screen pointer positions
// map back through the letterbox).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/display/DirectDraw.h"
#include "platform/EventPump.h"
#include "platform/PresenterWindow.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "tests/support/DisplayLock.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Leaks allocated between the two calls are not reported for this thread. Without AddressSanitizer
// both expand to nothing, so the tests can use them unconditionally.
#define VORN_LSAN_OFF() __lsan_disable()
#define VORN_LSAN_ON() __lsan_enable()
#else
#define VORN_LSAN_OFF()
#define VORN_LSAN_ON()
#endif

using namespace platform;

namespace {

// Takes messages until `wanted` arrives (true) or the time is up (false). Messages before it are
// consumed too; `seen` keeps them in order, so after true its last element is the wanted one.
// Waiting in slices of 20 lets the deadline be checked even when nothing comes.
bool Pump(EventPump& pump, uint32_t wanted, int timeoutMs, std::vector<WindowMessage>* seen = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        WindowMessage m;
        if (pump.WaitMessage(m, 20)) {
            if (seen != nullptr) seen->push_back(m);
            if (m.message == wanted) return true;
        }
    }
    return false;
}

// Writes a frame into the surface: left half red, right half green, a blue square at (40, 40).
void DrawPattern(DisplaySurface& surface) {
    DDSurfaceDesc d;
    ASSERT_EQ(surface.Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x) {
            uint32_t v = x < d.width / 2 ? 0xFF0000u : 0x00FF00u;
            if (x >= 40 && x < 60 && y >= 40 && y < 60) v = 0x0000FFu;
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.surface) + y * d.pitch)[x] = v;
        }
    surface.Unlock(nullptr);
}

// A screen image of three bytes per pixel, rows packed from the top without padding, so pixel (x,
// y) starts at (y * width + x) * 3.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        // Outside the image the answer has its top byte set, so it equals no colour, whose largest
        // value is 0xFFFFFF.
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

// The whole X screen, taken by ImageMagick's import as a binary PPM.
bool TakeScreenshot(Screenshot& shot) {
    const std::string path = "/tmp/vorn_display_shot_" + std::to_string(getpid()) + ".ppm";
    const std::string command = "import -window root -depth 8 ppm:" + path + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    // One whitespace byte separates the header from the pixels and >> leaves it unread; without
    // this get every colour byte would be off by one.
    in.get();
    if (magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) return false;
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    std::remove(path.c_str());
    return static_cast<bool>(in);
}

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}

}  // namespace

TEST(PresenterWindowDummy, PresentsAndWakesThePumpFromAnotherThread) {
    // SDL picks its video driver when video starts, so this must come before the pump and the
    // window are created.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ResetDisplaySettings();
    std::string error;
    auto pump = CreateEventPump(&error);
    ASSERT_NE(pump, nullptr) << error;
    WindowOptions options;
    options.width = 160;
    options.height = 120;
    auto window = CreateAppWindow(options, &error);
    ASSERT_NE(window, nullptr) << error;
    {
        // The presenter is built on the window, so it and the surfaces end with this block, before
        // the window, the pump and SDL are taken down in that order.
        auto presenter = CreateWindowPresenter(*window);
        std::shared_ptr<DirectDraw> dd;
        ASSERT_EQ(LoadDirectDrawEntryPoints().createEx(&dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(presenter.get(), DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS;
        desc.caps = DDSCAPS_PRIMARYSURFACE;
        DisplaySurfacePtr primary;
        ASSERT_EQ(dd->CreateSurface(desc, &primary), DD_OK);
        EXPECT_EQ(primary->Width(), 160);
        DrawPattern(*primary);
        WindowMessage drained;
        // Emptying the queue first means the WM_PAINT awaited below comes from the other thread's
        // Blt, not from opening the window or drawing.
        while (pump->PollMessage(drained)) {
        }
        std::thread other([&] {
            const DDRect r{0, 0, 10, 10};
            // Copying a rectangle onto itself leaves the pixels as they are but still counts as a
            // change to the primary surface.
            EXPECT_EQ(primary->Blt(&r, primary.get(), &r, DDBLT_WAIT, nullptr), DD_OK);
        });
        other.join();
        EXPECT_TRUE(Pump(*pump, WM_PAINT, 2000)) << "the other thread's change wakes the loop";
        dd->PresentIfDirty();
        int fx = 0, fy = 0;
        // Window and frame are both 160 x 120, so the point maps to itself.
        presenter->MapPointer(12, 34, fx, fy);
        EXPECT_EQ(fx, 12);
        EXPECT_EQ(fy, 34);
    }
    window.reset();
    pump.reset();
    SDL_Quit();
}

TEST(PresenterWindowX11, WindowShowsTheFrameAndFullScreenMapsThePointerBack) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    if (std::system("command -v import > /dev/null 2>&1") != 0) GTEST_SKIP() << "no screenshot tool";
    testing_support::SharedDisplayLock displayLock;
    VORN_LSAN_OFF();  // the X client libraries keep their allocations for the process
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ResetDisplaySettings();
    std::string error;
    auto pump = testing_support::RetryOnBusyDisplay([&] { return CreateEventPump(&error); });
    ASSERT_NE(pump, nullptr) << error;
    {
        WindowOptions options;
        options.title = "VornDisplayTest" + std::to_string(getpid());
        options.width = 320;
        options.height = 240;
        auto window = CreateAppWindow(options, &error);
        ASSERT_NE(window, nullptr) << error;
        auto presenter = CreateWindowPresenter(*window);
        std::shared_ptr<DirectDraw> dd;
        ASSERT_EQ(LoadDirectDrawEntryPoints().createEx(&dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(presenter.get(), DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS;
        desc.caps = DDSCAPS_PRIMARYSURFACE;
        DisplaySurfacePtr primary;
        ASSERT_EQ(dd->CreateSurface(desc, &primary), DD_OK);
        Pump(*pump, WM_PAINT, 3000);
        bool seen = false;
        // The window system may not have the window on top and painted at once, so raising,
        // drawing and taking the picture are tried up to five times.
        for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
            window->Raise();
            DrawPattern(*primary);  // the unlock presents
            // Unless a WM_NULL turns up, this handles events for the whole 300 ms.
            Pump(*pump, WM_NULL, 300);
            Screenshot shot;
            ASSERT_TRUE(TakeScreenshot(shot));
            int x = 0, y = 0;
            window->GetPosition(x, y);
            // In the 320 x 240 window x = 80 lies in the red half, x = 240 in the green one, and
            // (50, 50) inside the blue square from 40 to 59.
            seen = shot.At(x + 80, y + 120) == 0xFF0000u && shot.At(x + 240, y + 120) == 0x00FF00u &&
                   shot.At(x + 50, y + 50) == 0x0000FFu;
        }
        EXPECT_TRUE(seen) << "the screenshot shows the frame";
    }
    {
        // Full screen: an 800 x 600 mode letterboxed on the desktop.
        WindowOptions options;
        options.title = "VornDisplayFull" + std::to_string(getpid());
        options.width = 800;
        options.height = 600;
        options.fullScreen = true;
        auto window = CreateAppWindow(options, &error);
        ASSERT_NE(window, nullptr) << error;
        auto presenter = CreateWindowPresenter(*window);
        std::shared_ptr<DirectDraw> dd;
        ASSERT_EQ(LoadDirectDrawEntryPoints().createEx(&dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(presenter.get(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.backBufferCount = 1;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        DisplaySurfacePtr front, back;
        ASSERT_EQ(dd->CreateSurface(desc, &front), DD_OK);
        ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
        Pump(*pump, WM_PAINT, 3000);
        // What the window shows: read from its picture buffer, since an X server without a
        // window manager keeps a full-screen window at its requested size.
        DrawPattern(*back);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        Pump(*pump, WM_NULL, 300);
        // A flip exchanges the two buffers, so `back` now stands for the other one; drawing and
        // flipping again leaves the pattern in both.
        DrawPattern(*back);
        ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(window->Id()));
        ASSERT_NE(shown, nullptr);
        // Reads one pixel in whatever format the window surface has and gives it as 0xRRGGBB, the
        // form DrawPattern writes.
        auto at = [&](int x, int y) {
            Uint8 r = 0, g = 0, b = 0;
            const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
            Uint32 v = 0;
            std::memcpy(&v, row + x * shown->format->BytesPerPixel, shown->format->BytesPerPixel);
            SDL_GetRGB(v, shown->format, &r, &g, &b);
            return static_cast<uint32_t>(r) << 16 | g << 8 | b;
        };
        const PresentRect box = LetterboxRect(shown->w, shown->h, 800, 600);
        EXPECT_EQ(at(box.x + box.width / 4, box.y + box.height / 2), 0xFF0000u);
        EXPECT_EQ(at(box.x + 3 * box.width / 4, box.y + box.height / 2), 0x00FF00u);
        EXPECT_EQ(at(box.x + 50 * box.width / 800, box.y + 50 * box.height / 600), 0x0000FFu);
        // Whether there are bars here depends on the desktop's shape; without them the sample
        // would hit the frame.
        if (box.y > 0) {
            EXPECT_EQ(at(shown->w / 2, box.y / 2), 0u) << "bar above";
        }
        if (box.x > 0) {
            EXPECT_EQ(at(box.x / 2, shown->h / 2), 0u) << "bar beside";
        }

        // The pointer over the frame's pixel (600, 450) is reported there.
        const int px = box.x + (600 * box.width + box.width / 2) / 800;
        // Adding half the box size before dividing aims inside the scaled pixel instead of at its
        // edge. With box.height 1023, 450 * 1023 / 600 truncates to 767, which scales back to 449;
        // with the 511 added it is 768, which scales back to 450.
        const int py = box.y + (450 * box.height + box.height / 2) / 600;
        SDL_Event motion;
        SDL_zero(motion);
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = window->Id();
        motion.motion.x = px;
        motion.motion.y = py;
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
        std::vector<WindowMessage> messages;
        ASSERT_TRUE(Pump(*pump, WM_MOUSEMOVE, 2000, &messages));
        int fx = 0, fy = 0;
        // Pump stopped at the WM_MOUSEMOVE, so it is the last message. Its lParam holds x in the
        // low 16 bits and y in the high 16, and the int16_t casts keep negative positions
        // negative.
        presenter->MapPointer(static_cast<int16_t>(messages.back().lParam & 0xFFFF),
                              static_cast<int16_t>((messages.back().lParam >> 16) & 0xFFFF), fx, fy);
        EXPECT_EQ(fx, 600);
        EXPECT_EQ(fy, 450);
        // The surfaces go before the display leaves exclusive mode, while the presenter and the
        // window still exist.
        front.reset();
        back.reset();
        dd->SetCooperativeLevel(presenter.get(), DDSCL_NORMAL);
    }
    // Both windows are gone by now; the pump goes next, and SDL after it.
    pump.reset();
    SDL_Quit();
    ResetDisplaySettings();
    VORN_LSAN_ON();
}
