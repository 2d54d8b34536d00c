/*
 * Keeps a stopwatch and a cached counter rate in one process-wide state, both fed by a replaceable
 * clock. Starting stores a counter stamp; stopping, or reading while it runs, turns the distance
 * from that stamp into milliseconds, and a stopped watch keeps its last result. The clock is held
 * by pointer and must outlive its use here. Set it before starting the stopwatch, since stamps of
 * different clocks do not compare.
 */
#include "base/PerfTimer.h"

#include "platform/Clock.h"

namespace {

struct PerfTimerState {
    platform::Clock* clock = nullptr;
    uint64_t start = 0;
    double elapsedMs = 0;
    bool running = false;
    uint64_t cpuClockRate = 0;  // 0 until measured
};

PerfTimerState& State() {
    static PerfTimerState state;
    return state;
}

void UpdatePerfTimer() {
    PerfTimerState& state = State();
    platform::Clock& clock = GetPerfTimerClock();
    const uint64_t frequency = clock.GetPerformanceFrequency();
    // Without a rate there is nothing to divide by, so the previous duration stays.
    if (frequency == 0) return;
    state.elapsedMs = static_cast<double>(clock.GetPerformanceCounter() - state.start) * 1000.0 /
                      static_cast<double>(frequency);
}

}  // namespace

void SetPerfTimerClock(platform::Clock* clock) {
    State().clock = clock;
    // Another clock may count at another rate.
    State().cpuClockRate = 0;
}

platform::Clock& GetPerfTimerClock() {
    platform::Clock* clock = State().clock;
    return clock != nullptr ? *clock : platform::GetSystemClock();
}

void StartPerfTimer() {
    State().running = true;
    State().start = GetPerfTimerClock().GetPerformanceCounter();
}

void StopPerfTimer() {
    if (!State().running) return;
    UpdatePerfTimer();
    State().running = false;
}

double GetPerfTimerDuration() {
    if (State().running) UpdatePerfTimer();
    return State().elapsedMs;
}

uint64_t MeasureCpuClockRate() {
    // The stamps come from the performance counter itself, so its rate is known exactly:
    // there is nothing to time against it.
    return GetPerfTimerClock().GetPerformanceFrequency();
}

uint64_t GetCpuClockRate() {
    PerfTimerState& state = State();
    if (state.cpuClockRate == 0) {
        const uint64_t measured = MeasureCpuClockRate();
        // Callers divide by this, and 0 would mean not measured yet.
        state.cpuClockRate = measured < 1 ? 1 : measured;
    }
    return state.cpuClockRate;
}
