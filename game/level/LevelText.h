#pragma once
// Small text helpers of the level screen: numbers and times as the HUD and goal texts show them.
// Thread rule: pure functions, any thread.
#include <string>

std::u16string WidenAscii(const std::string& text);
// "%d".
std::u16string IntText(int value);
// "%d:%02d" of a time in ms (minutes, seconds); negative times show as 0:00.
std::u16string ClockText(int ms);
