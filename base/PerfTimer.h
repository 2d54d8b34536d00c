#pragma once
// The developer stopwatch (the frame-rate overlay uses it), the counter rate the profiler
// turns its stamps into milliseconds with, and the clock both read. All on the main thread.
#include <cstdint>

namespace platform {
class Clock;
}

// The clock the stopwatch and the profiler read; null restores the system clock. Tests set a
// manual clock. Also forgets a measured clock rate.
void SetPerfTimerClock(platform::Clock* clock);
platform::Clock& GetPerfTimerClock();

// The stopwatch: runs from start to stop; the duration is in milliseconds.
void StartPerfTimer();
void StopPerfTimer();
double GetPerfTimerDuration();

// The profiler's stamps are the clock's performance counter; this is its count per second
// (0 when the clock has no counter). GetCpuClockRate measures once and keeps the value, at
// least 1.
uint64_t MeasureCpuClockRate();
uint64_t GetCpuClockRate();
