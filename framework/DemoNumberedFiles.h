#pragma once
// Numbered demo files "<prefix><n>.dmo": "-recnum" records the next number and keeps a few,
// "-playnum" plays one of the newest. The prefix carries the folder the files live in.
#include <cstdint>
#include <string>

// The largest n of the files "<prefix><n>.dmo" (0 when there is none). With deleteOldest,
// when at least `count` numbered files exist, the one with the smallest number is deleted.
int32_t GetNumberedDemoFile(const std::string& prefix, int32_t count, bool deleteOldest);
