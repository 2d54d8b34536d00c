// Timing of the main loop on a manual clock: fixed updates, the 200 ms cap, forced draws,
// the loading hand-over and its throttle, and deferred widget deletion.
#include <gtest/gtest.h>

#include "tests/support/VornAppTestApp.h"

namespace {

// Lets the loop settle into its steady rhythm.
void Settle(TestApp& app) { app.RunUntil(app.clock.GetTickCount() + 100); }

TEST(MainLoop, IdleLoopUpdatesAndSleepsOncePerFrame) {
    TestApp app;
    Settle(app);
    const int32_t updates = app.mUpdateCount;
    const int32_t sleeps = app.mSleepCount;
    const uint64_t slept = app.clock.SleptMilliseconds();
    app.RunUntil(app.clock.GetTickCount() + 1000);
    EXPECT_NEAR(app.mUpdateCount - updates, 100, 1);
    EXPECT_NEAR(app.mSleepCount - sleeps, 100, 1);
    // Nothing else takes time: the loop slept the whole second away.
    EXPECT_NEAR(static_cast<double>(app.clock.SleptMilliseconds() - slept), 1000.0, 10.0);
}

struct StallCase {
    bool handedOver;
    double speed;
    std::vector<int32_t> drawsAfter;  // draw decisions, counted in updates after the stall
};

class MainLoopStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(MainLoopStall, OnlyTwoHundredMillisecondsAreOwed) {
    const StallCase& c = GetParam();
    TestApp app;
    app.mLoadingHandedOver = c.handedOver;
    app.mSpeedFactor = c.speed;
    Settle(app);
    // Run until the loop sleeps, then stall for five seconds.
    const int32_t sleeps = app.mSleepCount;
    while (app.mSleepCount == sleeps) app.RunLoopStep();
    app.drawDecisions.clear();
    const int32_t base = app.mUpdateCount;
    app.clock.Advance(5000);
    const int32_t sleepsBefore = app.mSleepCount;
    while (app.mSleepCount == sleepsBefore) app.RunLoopStep();

    const int32_t owed = static_cast<int32_t>(200 * c.speed / 10 + 0.5);
    EXPECT_EQ(app.mUpdateCount - base, owed);
    std::vector<int32_t> draws;
    for (int32_t d : app.drawDecisions) draws.push_back(d - base);
    EXPECT_EQ(draws, c.drawsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainLoopStall,
    ::testing::Values(
        // After the hand-over a frame is forced after the tenth update in a row.
        StallCase{true, 1.0, {10, 20}},
        // Before it, the updates run on without a draw.
        StallCase{false, 1.0, {20}},
        // Slow motion: an update every 40 ms, a frame forced after three.
        StallCase{true, 0.25, {3, 5}}));

TEST(MainLoop, SlowMotionUpdatesEveryFortyMilliseconds) {
    TestApp app;
    app.mSpeedFactor = 0.25;
    Settle(app);
    const int32_t updates = app.mUpdateCount;
    app.RunUntil(app.clock.GetTickCount() + 400);
    EXPECT_NEAR(app.mUpdateCount - updates, 10, 1);
}

TEST(MainLoop, ZeroSpeedStopsUpdates) {
    TestApp app;
    app.mSpeedFactor = 0;
    for (int i = 0; i < 50; ++i) {
        app.RunLoopStep();
        app.clock.Advance(10);
    }
    EXPECT_EQ(app.mUpdateCount, 0);
}

TEST(MainLoop, DirtyWidgetsAreDrawnAndPresentedAfterTheirUpdate) {
    TestApp app;
    Settle(app);
    const int32_t draws = app.mDrawCount;
    app.screen.markDirtyEachUpdate = true;
    app.RunUntil(app.clock.GetTickCount() + 100);
    EXPECT_NEAR(app.mDrawCount - draws, 10, 1);
    // Nothing dirty: still one frame a second.
    app.screen.markDirtyEachUpdate = false;
    app.RunUntil(app.clock.GetTickCount() + 100);
    const int32_t quiet = app.mDrawCount;
    app.RunUntil(app.clock.GetTickCount() + 2000);
    EXPECT_GE(app.mDrawCount - quiet, 1);
    EXPECT_LE(app.mDrawCount - quiet, 3);
}

TEST(MainLoop, LoadingIsHandedOverInTheFirstUpdateAfterItEnded) {
    TestApp app;
    app.mLoadingThreadStarted = true;
    app.mMainThreadBoosted = true;
    Settle(app);
    EXPECT_EQ(app.loadingFinished, 0);
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.0);
    app.mLoadingExpectedCount = 4;
    app.mLoadingDoneCount = 1;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 0.25);
    app.mLoadingDoneCount = 9;
    EXPECT_EQ(app.GetLoadingThreadProgress(), 1.0);

    app.mLoadingThreadDone = true;
    const int32_t updates = app.mUpdateCount;
    while (app.mUpdateCount == updates) app.RunLoopStep();
    EXPECT_EQ(app.loadingFinished, 1);
    EXPECT_TRUE(app.mLoadingHandedOver);
    EXPECT_FALSE(app.mMainThreadBoosted);
    app.RunUntil(app.clock.GetTickCount() + 100);
    EXPECT_EQ(app.loadingFinished, 1);
}

TEST(MainLoop, WhileLoadingTheMainThreadSleepsTwiceItsWork) {
    for (const auto& [work, extra] : {std::pair<uint32_t, uint64_t>{5, 10}, {200, 250}}) {
        TestApp app;
        app.mLoadingThreadStarted = true;
        app.mMainThreadBoosted = true;
        app.mLoadingHandedOver = true;
        Settle(app);
        app.updateWorkMs = work;
        // Step until an update ran inside a timed step; the same step then yields.
        const int32_t updates = app.mUpdateCount;
        uint64_t before = 0;
        while (app.mUpdateCount == updates) {
            before = app.clock.SleptMilliseconds();
            app.RunLoopStep();
        }
        EXPECT_EQ(app.clock.SleptMilliseconds() - before, extra) << "work " << work;
        app.mLoadingThreadStarted = false;  // no real load to wait for at the end
    }
}

TEST(MainLoop, WhileLoadingFramesAreAtLeastFiftyMillisecondsApart) {
    TestApp app;
    app.mLoadingThreadStarted = true;
    app.mLoadingHandedOver = true;  // forced draws on, so only the throttle holds frames back
    app.screen.markDirtyEachUpdate = true;
    Settle(app);
    const int32_t draws = app.mDrawCount;
    app.RunUntil(app.clock.GetTickCount() + 1000);
    EXPECT_LE(app.mDrawCount - draws, 20);
    EXPECT_GE(app.mDrawCount - draws, 15);
    app.mLoadingThreadStarted = false;
}

TEST(MainLoop, RefreshPacedModeSwitchesOffAfterThreeShortBatches) {
    TestApp app;
    app.mRefreshPaced = true;
    app.mWindowStyleWindowed = false;  // full-screen style: updates follow the refresh
    app.mRefreshRate = 100;
    app.screen.markDirtyEachUpdate = true;  // every update is presented
    // Each paced update sleeps nothing; the refresh "waits" 1 ms per frame.
    for (int i = 0; i < 20000 && !app.mRefreshUnreliable; ++i) {
        app.RunLoopStep();
        app.clock.Advance(1);
    }
    EXPECT_TRUE(app.mRefreshUnreliable);
    // The first batch only starts the count; the third short one after it ends the mode.
    EXPECT_EQ(app.mUpdateCount, 400);
}

TEST(MainLoop, ARefreshStepOfAFractionalMillisecondStillMovesTheClock) {
    // In a window without vertical sync the refresh still sets the step: 16.67 ms at 60 Hz,
    // 1.67 updates a step. The fraction of a millisecond owed after whole-millisecond sleeps
    // must be slept too, or the loop spins and a clock moved only by sleeping stands still.
    for (const int32_t hz : {60, 75, 100}) {
        TestApp app;
        app.mRefreshPaced = true;
        app.mRefreshRate = hz;
        const uint32_t start = app.clock.GetTickCount();
        int steps = 0;
        for (; steps < 100000 && app.clock.GetTickCount() - start < 1000; ++steps) app.RunLoopStep();
        ASSERT_GE(app.clock.GetTickCount() - start, 1000u) << hz << " Hz: the clock stood still after " << steps << " steps";
        EXPECT_NEAR(app.mUpdateCount, 100, 3) << hz << " Hz";
    }
}

class DeletionProbe : public Widget {
public:
    explicit DeletionProbe(bool* deleted) : mDeleted(deleted) {}
    ~DeletionProbe() override { *mDeleted = true; }
    bool* mDeleted;
};

TEST(MainLoop, QueuedWidgetIsDeletedOnlyAtItsDepthOrShallower) {
    TestApp app;
    bool deleted = false;
    app.mLoopDepth = 2;  // queued inside a nested modal loop step
    app.QueueWidgetDelete(new DeletionProbe(&deleted));
    app.mLoopDepth = 3;  // a step nested deeper still: the queuing step runs on
    app.DeleteQueuedWidgets();
    EXPECT_FALSE(deleted);
    app.mLoopDepth = 1;  // back in a shallower step
    app.DeleteQueuedWidgets();
    EXPECT_TRUE(deleted);
}

TEST(MainLoop, ShutdownFromAnotherThreadWaitsForTheNextTimedStep) {
    TestApp app;
    app.mMainThreadId = platform::CurrentThreadId();
    platform::Thread other;
    other.Start([&app] { app.Shutdown(); });
    other.Join();
    EXPECT_TRUE(app.mShutdownRequested);
    EXPECT_FALSE(app.mShutdown);
    app.RunLoopStep();  // pumps
    app.RunLoopStep();  // timed step
    EXPECT_TRUE(app.mShutdown);
    EXPECT_FALSE(app.RunLoopStep());
}

}  // namespace
