#pragma once
// Stand-in until demo recording and playback land: the numbered demo files.
#include <cstdint>
#include <string>

// The number of the newest of the numbered demo files "<base><n>.dmo" (0 when there is
// none), deleting the oldest when more than `count` are kept and deleteOldest is set.
int32_t GetNumberedDemoFile(const std::string& baseName, int32_t count, bool deleteOldest);
