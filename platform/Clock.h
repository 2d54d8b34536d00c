#pragma once
// Time as the main loop sees it: a 32-bit millisecond tick that wraps (callers subtract as
// unsigned, so a difference stays right across the wrap), sleeping, and a precise counter.
// The loop takes a Clock by reference so that tests can drive time by hand.
#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock, wrapping after about 49.7 days.
    virtual uint32_t GetTickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // A monotonic counter and its counts per second.
    virtual uint64_t GetPerformanceCounter() = 0;
    virtual uint64_t GetPerformanceFrequency() = 0;
};

// The machine's monotonic clock.
class SystemClock final : public Clock {
public:
    uint32_t GetTickCount() override;
    void Sleep(uint32_t milliseconds) override;
    uint64_t GetPerformanceCounter() override;
    uint64_t GetPerformanceFrequency() override;
};

// The one system clock of the process.
SystemClock& GetSystemClock();

// Milliseconds on the machine's monotonic clock, with a fraction: for timing steps of work.
double MonotonicMilliseconds();
// Processor time the calling thread has used, in milliseconds: what a measurement of one
// thread's work reads on a busy machine, where wall time also counts other processes.
double ThreadCpuMilliseconds();
// Page faults the calling thread has taken that needed no disk read (fresh memory touched the
// first time): on some machines each costs tens of microseconds, so load steps report them.
long ThreadMinorPageFaults();

// A clock that moves only when told to: Sleep and Advance move it forward. The counter runs
// in microseconds. Safe to read and advance from several threads.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t startTick = 0)
        : mMicroseconds(static_cast<uint64_t>(startTick) * 1000) {}

    uint32_t GetTickCount() override { return static_cast<uint32_t>(mMicroseconds.load() / 1000); }
    void Sleep(uint32_t milliseconds) override {
        mSlept += milliseconds;
        Advance(milliseconds);
    }
    uint64_t GetPerformanceCounter() override { return mMicroseconds.load(); }
    uint64_t GetPerformanceFrequency() override { return 1000000; }

    void Advance(uint32_t milliseconds) { AdvanceMicroseconds(static_cast<uint64_t>(milliseconds) * 1000); }
    void AdvanceMicroseconds(uint64_t microseconds) { mMicroseconds += microseconds; }
    // Total milliseconds slept through Sleep, so tests can see how long the caller waited.
    uint64_t SleptMilliseconds() const { return mSlept.load(); }

private:
    std::atomic<uint64_t> mMicroseconds;
    std::atomic<uint64_t> mSlept{0};
};

}  // namespace platform
