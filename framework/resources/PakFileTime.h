#pragma once
// Conversion of file-system time stamps into the archive's time format.
#include <filesystem>

#include "framework/resources/PakFormat.h"

PakFileTime PakFileTimeFromFileClock(std::filesystem::file_time_type time);
