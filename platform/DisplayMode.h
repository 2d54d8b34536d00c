#pragma once
#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 32 for 8-bit channels in 32-bit words, 16 for 5-6-5 and 5-5-5
    int refreshRate = 0;   // Hz, 0 when unknown

    bool operator==(const DisplayMode&) const = default;
};

// The main desktop's mode as the system runs it. False when video cannot start.
bool GetDesktopDisplayMode(DisplayMode& out);

// The modes the main display offers, largest first.
std::vector<DisplayMode> ListDisplayModes();

// The desktop is never switched: full-screen windows scale their picture to the desktop
// instead. A change only records the wish, so that the program sees the mode it asked for.
bool ChangeDisplayMode(const DisplayMode& mode);
void RestoreDisplayMode();
bool IsDisplayModeChanged();
// The recorded mode while a change is in force, else the desktop's mode.
bool GetCurrentDisplayMode(DisplayMode& out);

}  // namespace platform
