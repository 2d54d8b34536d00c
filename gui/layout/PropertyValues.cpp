/*
 * Turns property text into numbers that fit their type, whatever the text holds. The text is first
 * copied up to its first NUL so that the C readers stop at its end. Colours go through the integer
 * reader and share its clamping.
 */
#include "gui/layout/PropertyValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The C library's number readers need a terminated string.
std::string Terminated(std::string_view text) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    const size_t nul = text.find('\0');
    return std::string(text.substr(0, nul));
}

}  // namespace

int32_t PropertyInt(std::string_view text) {
    const std::string s = Terminated(text);
    const long long value = std::strtoll(s.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float PropertyFloat(std::string_view text) {
    const std::string s = Terminated(text);
    const double value = std::strtod(s.c_str(), nullptr);
    if (std::isnan(value)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    // A finite double beyond float's range has no defined cast, so infinity is chosen by hand.
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

PropertyColor PropertyColorValue(std::string_view text) {
    // Example: "33023" is 0x80FF, giving red 255, green 128 and blue 0.
    const uint32_t packed = static_cast<uint32_t>(PropertyInt(text));
    return {packed & 0xFFu, (packed >> 8) & 0xFFu, (packed >> 16) & 0xFFu};
}

int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2147483647.0f rounds up to 2^31, which an int32 cannot hold, so equality must clamp too.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
