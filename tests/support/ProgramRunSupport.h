#pragma once
// What the tests that run one of our programs as a person does share: reading the files the
// program writes, waiting for what a step needs, running shell commands (xdotool, python3-xlib)
// and reading a window's pixels back as the X server shows them.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

namespace testing_support {

// The whole file as text; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How long a step may take on a loaded machine before it counts as never happening: the waits
// are for what the step needs, this only ends one that never ends.
inline constexpr int kPatience = 240;

// Polls until the predicate holds or the time is up; its last answer.
template <typename Predicate>
bool WaitFor(Predicate ready, int seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready();
}

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// A pixel's colour; -1 channels when it could not be read.
struct Rgb {
    int r = -1, g = -1, b = -1;
    bool operator==(const Rgb&) const = default;
};

// "RRGGBB" in small letters, as the pixel script prints it.
inline Rgb ParseRgb(const std::string& hex) {
    Rgb c;
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return c;
    c.r = std::stoi(hex.substr(0, 2), nullptr, 16);
    c.g = std::stoi(hex.substr(2, 2), nullptr, 16);
    c.b = std::stoi(hex.substr(4, 2), nullptr, 16);
    return c;
}

// Both read, and within the tolerance on every channel.
inline bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return a.r >= 0 && b.r >= 0 && std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A Python script (python3-xlib) that prints "RRGGBB" for each x, y pair of its arguments
// after the window id: pixels of a window as the X server shows them.
inline constexpr const char* kPixelsScript = R"(import sys
from Xlib import X, display
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
a = sys.argv[2:]
for i in range(0, len(a), 2):
    raw = w.get_image(int(a[i]), int(a[i + 1]), 1, 1, X.ZPixmap, 0xffffffff).data
    print('%02x%02x%02x' % (raw[2], raw[1], raw[0]))
)";

}  // namespace testing_support
