// A real window on the X server in DISPLAY (scripts/test.sh starts a virtual one).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cursor.h"
#include "platform/EventPump.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "tests/support/DisplayLock.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_HAS_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORN_HAS_LSAN 1
#endif
#ifdef VORN_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

namespace {

// The X and D-Bus client libraries keep allocations for the life of the process; they are
// not the program's leaks.
struct SystemLibraryLeaksIgnored {
#ifdef VORN_HAS_LSAN
    SystemLibraryLeaksIgnored() { __lsan_disable(); }
    ~SystemLibraryLeaksIgnored() { __lsan_enable(); }
#endif
};

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}

// How long a wait may last on a loaded machine before what it waits for counts as never
// coming; every wait ends as soon as it has come.
constexpr int kPatienceMs = 60000;
// Keys typed while another test's window has the focus go there: after this long without
// them the focus is taken again and they are typed again.
constexpr int kKeysRetryMs = 15000;

// Pumps until `done` holds for what has come or the time is up; every message is kept.
template <typename Done>
bool PumpUntil(EventPump& pump, Done done, int timeoutMs, std::vector<WindowMessage>& seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        WindowMessage m;
        if (pump.WaitMessage(m, 20)) {
            seen.push_back(m);
            if (done(seen)) return true;
        }
    }
    return false;
}

bool PumpUntilMessage(EventPump& pump, uint32_t wanted, std::vector<WindowMessage>& seen) {
    return PumpUntil(pump, [&](const std::vector<WindowMessage>& s) { return s.back().message == wanted; },
                     kPatienceMs, seen);
}

class WindowX11 : public ::testing::Test {
protected:
    std::unique_ptr<testing_support::SharedDisplayLock> mDisplayLock;

    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        mDisplayLock = std::make_unique<testing_support::SharedDisplayLock>();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);  // see WindowTestSupport.h
    }
    void TearDown() override {
        if (HaveDisplay()) SDL_Quit();
    }
    SystemLibraryLeaksIgnored ignoreSystemLeaks;
};

}  // namespace

TEST_F(WindowX11, OpensTakesKeysClosesAndGoesFullScreen) {
    std::string error;
    auto pump = testing_support::RetryOnBusyDisplay([&] { return CreateEventPump(&error); });
    ASSERT_NE(pump, nullptr) << error;
    WindowOptions options;
    options.title = "VornX11Test" + std::to_string(getpid());
    options.width = 320;
    options.height = 240;
    auto window = CreateAppWindow(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->IsVisible());

    std::vector<uint32_t> frame(320 * 240, 0xFF2080C0u);
    std::vector<WindowMessage> seen;
    EXPECT_TRUE(PumpUntilMessage(*pump, WM_PAINT, seen)) << "the window was never shown";
    EXPECT_TRUE(window->Present(frame.data(), 320, 240, 320 * 4));

    window->Raise();
    const ScreenRect work = GetWorkArea();
    EXPECT_GT(work.width, 0);
    EXPECT_GT(work.height, 0);

    // Keys typed on the X server arrive as key and character messages. Other tests may open
    // windows on the same server meanwhile, so focusing and typing get a few tries.
    if (std::system("command -v xdotool > /dev/null 2>&1") == 0) {
        const std::string focus =
            "xdotool search --sync --name '^" + options.title + "$' windowfocus --sync >/dev/null 2>&1";
        bool sawChar = false, sawKey = false, sawEscape = false;
        for (int attempt = 0; attempt < 3 && !(sawChar && sawKey && sawEscape); ++attempt) {
            if (std::system(focus.c_str()) != 0) continue;
            if (std::system("xdotool key --delay 20 a Escape >/dev/null 2>&1") != 0) continue;
            seen.clear();
            PumpUntil(
                *pump,
                [&](const std::vector<WindowMessage>& s) {
                    const WindowMessage& m = s.back();
                    sawChar |= m.message == WM_CHAR && m.wParam == 'a';
                    sawKey |= m.message == WM_KEYDOWN && m.wParam == 'A';
                    sawEscape |= m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
                    return sawChar && sawKey && sawEscape;
                },
                kKeysRetryMs, seen);
        }
        EXPECT_TRUE(sawKey);
        EXPECT_TRUE(sawChar);
        EXPECT_TRUE(sawEscape);
    } else {
        std::printf("xdotool not found: typing into the window is not tried\n");
    }

    // A close request posted as the single-instance listener would post it.
    ASSERT_TRUE(PostWindowMessage({window->Id(), WM_CLOSE, 0, 0}));
    seen.clear();
    ASSERT_TRUE(PumpUntilMessage(*pump, WM_CLOSE, seen));
    EXPECT_EQ(seen.back().window, window->Id());
    window.reset();

    // Full screen covers the desktop and still reports the requested size.
    options.fullScreen = true;
    options.width = 640;
    options.height = 480;
    window = CreateAppWindow(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->ClientWidth(), 640);
    EXPECT_EQ(window->ClientHeight(), 480);
    std::vector<uint32_t> fullFrame(640 * 480, 0xFF00FF00u);
    seen.clear();
    EXPECT_TRUE(PumpUntilMessage(*pump, WM_PAINT, seen));
    EXPECT_TRUE(window->Present(fullFrame.data(), 640, 480, 640 * 4));
    // The X server itself has the window as large as the desktop (the size SDL draws for),
    // even with no window manager to enlarge it.
    if (std::system("command -v xwininfo > /dev/null 2>&1") == 0) {
        SDL_Rect desktop;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
        const std::string query = "xwininfo -name '" + options.title + "' 2>/dev/null";
        FILE* info = popen(query.c_str(), "r");
        ASSERT_NE(info, nullptr);
        int width = -1, height = -1;
        char line[256];
        while (std::fgets(line, sizeof line, info) != nullptr) {
            std::sscanf(line, "  Width: %d", &width);
            std::sscanf(line, "  Height: %d", &height);
        }
        pclose(info);
        EXPECT_EQ(width, desktop.w);
        EXPECT_EQ(height, desktop.h);
    }
}

namespace {

// The colour of one pixel of a picture file, "RRGGBB", or empty.
std::string PixelOf(const std::string& picture, int x, int y) {
    const std::string query = "convert '" + picture + "' -format '%[hex:p{" + std::to_string(x) + "," +
                              std::to_string(y) + "}]' info:- 2>/dev/null";
    FILE* out = popen(query.c_str(), "r");
    if (out == nullptr) return {};
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    pclose(out);
    return read ? std::string(line, std::strcspn(line, "\n")).substr(0, 6) : std::string();
}

}  // namespace

// Where the window manager grants a full-screen window less than the desktop, the frame is
// drawn letterboxed into what was granted, not for the desktop into a smaller window.
TEST_F(WindowX11, AFullScreenWindowGrantedLessDrawsTheWholeFrameIntoIt) {
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0 || std::system("command -v import > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool or ImageMagick not found";
    std::string error;
    auto pump = testing_support::RetryOnBusyDisplay([&] { return CreateEventPump(&error); });
    ASSERT_NE(pump, nullptr) << error;
    WindowOptions options;
    options.title = "VornX11Granted" + std::to_string(getpid());
    options.fullScreen = true;
    options.width = 640;
    options.height = 480;
    auto window = CreateAppWindow(options, &error);
    ASSERT_NE(window, nullptr) << error;
    std::vector<WindowMessage> seen;
    PumpUntilMessage(*pump, WM_PAINT, seen);

    // A window manager's grant of 800 x 600 (the frame's shape), played by resizing the window.
    std::string windowId;
    const std::string find = "xdotool search --name '^" + options.title + "$' 2>/dev/null";
    if (FILE* out = popen(find.c_str(), "r")) {
        char line[64];
        if (std::fgets(line, sizeof line, out) != nullptr) windowId = std::to_string(std::strtoul(line, nullptr, 10));
        pclose(out);
    }
    ASSERT_FALSE(windowId.empty());
    ASSERT_EQ(std::system(("xdotool windowsize " + windowId + " 800 600 >/dev/null 2>&1").c_str()), 0);
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window->Id());
    ASSERT_NE(sdlWindow, nullptr);
    int w = 0, h = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!(w == 800 && h == 600) && std::chrono::steady_clock::now() < end) {
        WindowMessage m;
        if (pump->WaitMessage(m, 20)) seen.push_back(m);
        SDL_GetWindowSize(sdlWindow, &w, &h);
    }
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);

    // Left half red, right half blue: drawn for the desktop, the granted window would show the
    // letterbox's black band at its top and red where the frame's right half belongs.
    std::vector<uint32_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = (i % 640) < 320 ? 0xFFFF0000u : 0xFF0000FFu;
    ASSERT_TRUE(window->Present(frame.data(), 640, 480, 640 * 4));
    const std::string shown = ::testing::TempDir() + options.title + ".png";
    ASSERT_EQ(std::system(("import -window " + windowId + " '" + shown + "'").c_str()), 0);
    EXPECT_EQ(PixelOf(shown, 10, 5), "FF0000");
    EXPECT_EQ(PixelOf(shown, 600, 300), "0000FF");
    EXPECT_EQ(PixelOf(shown, 795, 595), "0000FF");
    std::remove(shown.c_str());
}

TEST_F(WindowX11, SystemAndImageCursors) {
    std::string error;
    auto pump = testing_support::RetryOnBusyDisplay([&] { return CreateEventPump(&error); });
    ASSERT_NE(pump, nullptr) << error;
    const SystemCursor shapes[] = {SystemCursor::Arrow,    SystemCursor::IBeam,  SystemCursor::Wait,
                                   SystemCursor::No,       SystemCursor::SizeAll, SystemCursor::SizeNESW,
                                   SystemCursor::SizeNS,   SystemCursor::SizeNWSE, SystemCursor::SizeWE,
                                   SystemCursor::Hand};
    for (SystemCursor shape : shapes) {
        auto cursor = CreateSystemCursor(shape);
        EXPECT_NE(cursor, nullptr) << static_cast<int>(shape);
        SetCursor(cursor.get());
        SetCursor(nullptr);
    }
    std::vector<uint32_t> pixels(32 * 32, 0x80FF0000u);
    auto image = CreateImageCursor(pixels.data(), 32, 32, 16, 16);
    ASSERT_NE(image, nullptr);
    SetCursor(image.get());
    std::vector<uint8_t> andMask(128, 0x0F), xorMask(128, 0x33);
    auto mask = CreateMaskCursor(andMask.data(), xorMask.data(), 32, 32, 11, 4);
    ASSERT_NE(mask, nullptr);
    SetCursor(mask.get());
    SetCursor(nullptr);
}
