/*
 * Checks the hand-driven clock and the system clock behind the same interface. Both give a 32-bit
 * millisecond tick and a finer 64-bit counter, which must move together; the manual clock moves
 * only when told to, and also adds up the time slept.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ManualClockTest, SleepAndAdvanceMoveTimeAndCounterTogether) {
    platform::ManualClock clock(1000);
    EXPECT_EQ(clock.GetTickCount(), 1000u);
    clock.Sleep(15);
    clock.Advance(5);
    EXPECT_EQ(clock.GetTickCount(), 1020u);
    EXPECT_EQ(clock.SleptMilliseconds(), 15u);
    // The manual counter runs in microseconds: 1020 ms make 1020000.
    EXPECT_EQ(clock.GetPerformanceCounter(), 1020u * 1000u);
    EXPECT_EQ(clock.GetPerformanceFrequency(), 1000000u);
    clock.AdvanceMicroseconds(999);
    EXPECT_EQ(clock.GetTickCount(), 1020u);  // a partial millisecond does not count yet
    clock.AdvanceMicroseconds(1);
    EXPECT_EQ(clock.GetTickCount(), 1021u);
}

TEST(ManualClockTest, TickWrapsAndUnsignedDifferenceStaysRight) {
    platform::ManualClock clock(0xFFFFFFF0u);
    const uint32_t before = clock.GetTickCount();
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10. Unsigned subtraction wraps the same way, so
    // the difference is still 0x20.
    clock.Advance(0x20);
    const uint32_t after = clock.GetTickCount();
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(after - before, 0x20u);
    // The counter does not wrap with the tick.
    EXPECT_GT(clock.GetPerformanceCounter(), 0xFFFFFFF0ull * 1000);
}

TEST(SystemClockTest, IsMonotonicAndSleepWaitsAtLeastTheTime) {
    platform::Clock& clock = platform::GetSystemClock();
    EXPECT_EQ(clock.GetPerformanceFrequency(), 1000000000u);
    const uint64_t counterBefore = clock.GetPerformanceCounter();
    const uint32_t tickBefore = clock.GetTickCount();
    clock.Sleep(20);
    const uint32_t elapsed = clock.GetTickCount() - tickBefore;
    const uint64_t counted = clock.GetPerformanceCounter() - counterBefore;
    EXPECT_GE(elapsed, 19u);  // ticks are truncated milliseconds
    EXPECT_GE(counted, 20u * 1000000u);
}

}  // namespace
