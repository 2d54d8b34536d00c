/*
 * Converts a file-system time into 100 ns units since 1601, split into low and high 32-bit halves.
 */
#include "framework/resources/PakFileTime.h"

#include <chrono>

PakFileTime PakFileTimeFromFileClock(std::filesystem::file_time_type time) {
    using namespace std::chrono;
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t kEpochDifference = 11644473600LL;
    const auto sinceUnixEpoch = file_clock::to_sys(time).time_since_epoch();
    const int64_t ticks = duration_cast<nanoseconds>(sinceUnixEpoch).count() / 100 + kEpochDifference * 10000000LL;
    // Times at or before the start of 1601 give an empty value, since the result is unsigned.
    if (ticks <= 0) return {};
    const auto value = static_cast<uint64_t>(ticks);
    return {static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32)};
}
