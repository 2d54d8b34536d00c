/*
 * Turns typed jump times into updates and updates into clock texts. All of it is plain arithmetic
 * without shared state, done in 64 bits and clamped where input could grow without bound.
 */
#include "framework/DemoTime.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int64_t kLimit = INT64_C(1) << 40;  // far beyond any demo, far below overflow

int64_t Clamp(int64_t v) { return std::max(-kLimit, std::min(v, kLimit)); }

// The field's leading decimal integer: blanks, an optional sign, digits.
int64_t LeadingInteger(const std::string& field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int64_t value = 0;
    // Clamping after each digit keeps the next multiplication by 10 from overflowing.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = Clamp(value * 10 + (field[i] - '0'));
    return negative ? -value : value;
}

}  // namespace

int64_t ParseDemoJumpTime(const std::string& text) {
    int64_t seconds = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t colon = text.find(':', start);
        if (colon == std::string::npos) colon = text.size();
        // "1:02:03" runs through 1, 62 and 3723; "1::5" skips the empty field and gives 65.
        if (colon > start) seconds = Clamp(seconds * 60 + LeadingInteger(text.substr(start, colon - start)));
        start = colon + 1;
    }
    return seconds;
}

int32_t DemoJumpTarget(int32_t demoEndUpdate, int64_t seconds, int32_t frameTime) {
    if (frameTime <= 0) return demoEndUpdate;
    // With the end at 10000, 59 seconds and 10 ms per update, 60 x 1000 / 10 = 6000 updates go
    // back, to 4000.
    const int64_t target = static_cast<int64_t>(demoEndUpdate) - (Clamp(seconds) + 1) * 1000 / frameTime;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(target, INT32_MAX)));
}

std::string FormatDemoClock(int64_t t) {
    if (t < 0) t = 0;
    char text[64];
    // 3725000 ms gives 01:02:05; hours are not wrapped at 24.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(t / 3600000),
                  static_cast<long long>(t / 60000 % 60), static_cast<long long>(t / 1000 - (t / 60000) * 60));
    return text;
}

std::string FormatDemoMarkerEntry(const DemoMarker& marker, int32_t demoEndUpdate, int32_t frameTime) {
    // Widened before the subtraction so that neither it nor the product overflows 32 bits. A
    // marker past the end shows 00:00:00.
    const int64_t t = (static_cast<int64_t>(demoEndUpdate) - marker.updateCount) * frameTime;
    return marker.name + " (" + FormatDemoClock(t) + ")";
}

std::vector<DemoMarker> DemoMarkersAhead(const std::vector<DemoMarker>& markers, int32_t updateCount) {
    std::vector<DemoMarker> ahead;
    for (const DemoMarker& marker : markers)
        if (marker.updateCount > updateCount) ahead.push_back(marker);
    return ahead;
}
