#pragma once
// Conversion of file-system time stamps into the archive's time format.
#include <cstdint>
#include <filesystem>

#include "files/PakFormat.h"

PakFileTime PakFileTimeFromFileClock(std::filesystem::file_time_type time);

// Seconds since 1970-01-01 UTC; times before 1601 give zero.
PakFileTime PakFileTimeFromUnixSeconds(int64_t seconds);
