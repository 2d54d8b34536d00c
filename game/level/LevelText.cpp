// Number and time texts of the level screen.
#include "game/level/LevelText.h"

#include <cstdio>

// Formats numbers and times as narrow text and widens it char by char without decoding, so the
// input must be ASCII.
std::u16string WidenAscii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string IntText(int value) { return WidenAscii(std::to_string(value)); }

std::u16string ClockText(int ms) {
    // Part seconds are dropped: 61999 shows as 1:01.
    const int seconds = ms > 0 ? ms / 1000 : 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    return WidenAscii(buffer);
}
