// Opens the program's window, fills it with a slowly changing colour and runs until the
// window is asked to close. Shows that window, events and presenting work on this machine.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/EventPump.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kFrameTimer = 100;

uint32_t ColourAt(uint32_t tick) {
    // A triangle wave per channel, out of phase, so the colour drifts through the hues.
    auto wave = [](uint32_t t) {
        const uint32_t p = t % 512;
        return p < 256 ? p : 511 - p;
    };
    const uint32_t r = wave(tick);
    const uint32_t g = wave(tick + 170);
    const uint32_t b = wave(tick + 340);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<platform::EventPump> pump = platform::CreateEventPump(&error);
    if (!pump) {
        std::fprintf(stderr, "vorn_smoke: cannot start the event system: %s\n", error.c_str());
        return 1;
    }
    platform::WindowOptions options;
    options.title = "Vorn";
    options.width = kWidth;
    options.height = kHeight;
    std::unique_ptr<platform::Window> window = platform::CreateAppWindow(options, &error);
    if (!window) {
        std::fprintf(stderr, "vorn_smoke: cannot open the window: %s\n", error.c_str());
        return 1;
    }

    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    pump->SetTimer(kFrameTimer, 10);
    uint32_t tick = 0;
    bool running = true;
    while (running) {
        platform::WindowMessage message;
        if (!pump->WaitMessage(message, 100)) continue;
        if (message.message == platform::WM_CLOSE) {
            running = false;
        } else if (message.message == platform::WM_TIMER || message.message == platform::WM_PAINT) {
            if (message.message == platform::WM_TIMER) ++tick;
            const uint32_t colour = ColourAt(tick);
            for (int y = 0; y < kHeight; ++y) {
                // A darker band moving down shows that frames keep coming.
                const bool band = ((y + static_cast<int>(tick)) / 40) % 8 == 0;
                const uint32_t c = band ? ((colour >> 1) & 0x7F7F7F) | 0xFF000000u : colour;
                std::fill_n(frame.begin() + static_cast<ptrdiff_t>(y) * kWidth, kWidth, c);
            }
            window->Present(frame.data(), kWidth, kHeight, kWidth * 4);
        }
    }
    return 0;
}
