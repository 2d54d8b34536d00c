/*
 * Serves elapsed time from the monotonic clock, which changes to the wall clock do not move, by
 * scaling one nanosecond reading, and asks the system for the calling thread's CPU time and page
 * faults.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

#include <sys/resource.h>

namespace platform {
namespace {

uint64_t MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

// The cast keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days.
uint32_t SystemClock::GetTickCount() {
    return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000ull);
}

void SystemClock::Sleep(uint32_t milliseconds) {
    // 2500 ms becomes 2 s and 500000000 ns; nanosleep writes the time left back into request when
    // interrupted.
    timespec request{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal must not cut the sleep short.
    while (nanosleep(&request, &request) != 0 && errno == EINTR) {
    }
}

uint64_t SystemClock::GetPerformanceCounter() { return MonotonicNanoseconds(); }

uint64_t SystemClock::GetPerformanceFrequency() { return 1000000000ull; }

SystemClock& GetSystemClock() {
    static SystemClock clock;
    return clock;
}

double MonotonicMilliseconds() { return static_cast<double>(MonotonicNanoseconds()) / 1e6; }

double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long ThreadMinorPageFaults() {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
    return usage.ru_minflt;
}

}  // namespace platform
