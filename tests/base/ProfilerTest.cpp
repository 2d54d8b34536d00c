/*
 * Drives the section profiler and the stopwatch with a hand-moved clock, so the report text can be
 * compared exactly. A capture runs from BeginProfiling to EndProfiling, and the report is read
 * after it has ended. Both tools take their time from the one clock that SetPerfTimerClock
 * installs for the whole process, which is why the fixture sets it before each test and removes it
 * afterwards.
 */
#include "base/Profiler.h"

#include "base/PerfTimer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

// The profiler and the stopwatch read a manual clock (microsecond counter) in these tests.
class ManualTiming : public testing::Test {
protected:
    void SetUp() override { SetPerfTimerClock(&clock); }
    void TearDown() override {
        // A capture left open would leak into the next test, so it is ended here while the manual
        // clock is still installed. The clock must then be detached, because it dies with the
        // fixture.
        if (IsProfiling()) EndProfiling();
        SetPerfTimerClock(nullptr);
    }
    platform::ManualClock clock;
};

using ProfilerTest = ManualTiming;
using PerfTimerTest = ManualTiming;

// The steps add up to 1+2+3+4+5+10+1+4 = 30 ms. "Draw" gets 2+3+4 = 9 from its outer pair and 1
// from the later one: 10 ms over 3 calls, since the nested begin counts as a call but adds no time
// of its own.
TEST_F(ProfilerTest, NestedAndDifferentlyCasedSectionsAreOne) {
    BeginProfiling();
    EXPECT_TRUE(IsProfiling());
    clock.Advance(1);
    ProfileSectionBegin("Draw");
    clock.Advance(2);
    ProfileSectionBegin("DRAW");  // inside the first: timed from the outer begin
    clock.Advance(3);
    ProfileSectionEnd("draw");
    clock.Advance(4);
    ProfileSectionEnd("Draw");
    clock.Advance(5);
    {
        ScopedProfileSection update("Update");
        clock.Advance(10);
    }
    ProfileSectionBegin("Draw");
    clock.Advance(1);
    ProfileSectionEnd("Draw");
    clock.Advance(4);
    EndProfiling();
    EXPECT_FALSE(IsProfiling());
    EXPECT_EQ(GetProfileReport(),
              "Total Time: 30.00\n"
              "Draw (3 calls, %33.33 time): 10.00 (3.33 avg, 9.00 longest)\n"
              "Update (1 calls, %33.33 time): 10.00 (10.00 avg, 10.00 longest)\n");
}

TEST_F(ProfilerTest, CaptureWithoutSectionsReportsOnlyTheTotal) {
    ProfileSectionBegin("Before");  // no capture runs: not recorded
    ProfileSectionEnd("Before");
    BeginProfiling();
    clock.AdvanceMicroseconds(2500);
    EndProfiling();
    EXPECT_EQ(GetProfileReport(), "Total Time: 2.50\n");
}

TEST_F(ProfilerTest, EndWithoutBeginNeverDrivesTheDepthBelowZero) {
    BeginProfiling();
    // This end and the surplus one below must leave no trace: the two timed spans are 2 and 3 ms,
    // so "Load" has 5 of 6 ms, or 83.33 percent.
    ProfileSectionEnd("Load");  // no such section yet
    ProfileSectionBegin("Load");
    clock.Advance(2);
    ProfileSectionEnd("Load");
    ProfileSectionEnd("Load");  // one end too many
    clock.Advance(1);
    ProfileSectionBegin("Load");
    clock.Advance(3);
    ProfileSectionEnd("Load");
    EndProfiling();
    EXPECT_EQ(GetProfileReport(),
              "Total Time: 6.00\n"
              "Load (2 calls, %83.33 time): 5.00 (2.50 avg, 3.00 longest)\n");
}

TEST_F(ProfilerTest, SectionStillOpenAtTheEndIsCountedButNotTimed) {
    BeginProfiling();
    ProfileSectionBegin("Open");
    EndProfiling();  // no time passed either: no division by zero in the shares
    EXPECT_EQ(GetProfileReport(),
              "Total Time: 0.00\n"
              "Open (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");

    BeginProfiling();  // a new capture starts from an empty table
    clock.Advance(1);
    EndProfiling();
    EXPECT_EQ(GetProfileReport(), "Total Time: 1.00\n");
}

TEST_F(PerfTimerTest, StopwatchMeasuresWhileRunning) {
    // The manual clock ticks in microseconds, hence a rate of 1000000 per second, while durations
    // come back in milliseconds.
    EXPECT_EQ(GetCpuClockRate(), 1000000u);
    StartPerfTimer();
    clock.AdvanceMicroseconds(1500);
    EXPECT_DOUBLE_EQ(GetPerfTimerDuration(), 1.5);
    clock.Advance(2);
    StopPerfTimer();
    clock.Advance(50);
    EXPECT_DOUBLE_EQ(GetPerfTimerDuration(), 3.5);
    StopPerfTimer();  // stopping again keeps the time
    EXPECT_DOUBLE_EQ(GetPerfTimerDuration(), 3.5);
    // Starting again measures from zero: the result below is 1.0, not 3.5 + 1.
    StartPerfTimer();
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(GetPerfTimerDuration(), 1.0);
}

TEST(PerfTimer, SystemClockRateIsTheCounterRate) {
    SetPerfTimerClock(nullptr);
    EXPECT_EQ(GetCpuClockRate(), platform::GetSystemClock().GetPerformanceFrequency());
    EXPECT_GE(GetCpuClockRate(), 1u);
}

}  // namespace
