#include "files/PakFileTime.h"

#include <chrono>

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600LL;

// A count of 100 ns units since 1601 as the archive's two 32-bit words.
PakFileTime FromTicks(int64_t ticks) {
    if (ticks <= 0) return {};
    const auto value = static_cast<uint64_t>(ticks);
    return {static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32)};
}

}  // namespace

PakFileTime PakFileTimeFromFileClock(std::filesystem::file_time_type time) {
    using namespace std::chrono;
    const auto sinceUnixEpoch = file_clock::to_sys(time).time_since_epoch();
    return FromTicks(duration_cast<nanoseconds>(sinceUnixEpoch).count() / 100 + kEpochDifference * 10000000LL);
}

PakFileTime PakFileTimeFromUnixSeconds(int64_t seconds) {
    // Far outside any file time: keeps the multiplication in range.
    if (seconds < -kEpochDifference || seconds > 900000000000LL) return {};
    return FromTicks((seconds + kEpochDifference) * 10000000LL);
}
