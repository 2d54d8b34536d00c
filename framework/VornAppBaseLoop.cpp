// The main loop: fixed 10 ms updates caught up from real time, drawing when something is
// dirty, sleeping otherwise, and the hand-over of a finished load to the main thread.
#include <algorithm>
#include <cmath>

#include "framework/CrashReporter.h"
#include "framework/DemoCommandId.h"
#include "framework/VornAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundManager.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/Clock.h"
#include "platform/Window.h"

// Only mShutdown ends this loop. mExitLoops ends just the RunUntilUpdate in progress, so it is
// cleared before each new run; left set, RunLoopStep would refuse every step and this loop would
// spin without pumping a message.
void VornAppBase::MainLoop() {
    while (!mShutdown) {
        mExitLoops = false;
        RunUntilUpdate();
    }
}

bool VornAppBase::RunUntilUpdate() {
    bool updated = false;
    while (RunLoopStep(&updated)) {
        if (updated) return true;
    }
    return false;
}

// One visit does one piece of work, chosen by mLoopState: 0 pumps messages and the replay, 1
// decides between an update, a drawing and a sleep, 2 completes the update just run, and 3 starts
// over at 0. The state stays 0 for as long as HandleQueuedMessages returns true, so waiting
// messages go before updates. mLoopDepth must come down again on each way out, because queued
// deletions are ordered by it.
bool VornAppBase::RunLoopStep(bool* updated) {
    if (updated != nullptr) *updated = false;
    if (mExitLoops) return false;
    if (mLoopState == 3) mLoopState = 0;
    ++mLoopDepth;

    if (mLoopState == 0) {
        PumpSystemMessages();
        RunDemoPlayback();
        if (!HandleQueuedMessages()) mLoopState = 1;
        --mLoopDepth;
        return true;
    }

    // Stepping by hand: 2 waits one frame time and goes back to messages, other non-zero values
    // run a single update with its drawing and then fall to 2.
    if (mSingleStepMode != 0) {
        if (mSingleStepMode == 2) {
            mClock->Sleep(static_cast<uint32_t>(mFrameTime));
            mLoopState = 3;
        } else {
            mSingleStepMode = 2;
            ProcessUpdate();
            UpdateFrameFraction(1.0f);
            DrawIfDirty();
        }
        --mLoopDepth;
        return true;
    }

    const int32_t before = mUpdateCount;
    const bool result = ProcessTimedStep(true);
    if (updated != nullptr) *updated = mUpdateCount != before;
    --mLoopDepth;
    return result;
}

bool VornAppBase::ProcessTimedStep(bool allowSleep) {
    if (mShutdownRequested) Shutdown();

    // Paced means that presenting a frame is expected to wait for the screen, so the refresh sets
    // the rhythm and not the clock. A skipped drawing did not wait, so mDrawSkipped puts the next
    // visits back on the clock.
    const bool paced = !mPlayingDemo && mRefreshPaced && !mDrawSkipped && !mRefreshUnreliable &&
                       (!mWindowStyleWindowed || (mWaitForVSync && !mVSyncInWindow));

    // share is the number of updates one refresh stands for, step the real milliseconds it lasts.
    // With 10 ms frames at 60 Hz and normal speed, share is 1000 / 600 = 1.67 and step 16.67;
    // without refresh pacing they are 1 and 10, and a speed of 2 halves step to 5.
    double share = 1.0;
    double step = 0;
    if (mRefreshPaced) {
        share = static_cast<float>(1000) / static_cast<float>(mFrameTime * mRefreshRate);
        step = 1000.0 / mRefreshRate / mSpeedFactor;
    } else {
        step = mFrameTime / mSpeedFactor;
    }

    // Demo fast-forward.
    if (mPlayingDemo && (mUpdateCount < mFastForwardTo || mFastForward)) {
        // A mute is taken only when the sound is still on, and mDemoMuted remembers it across
        // visits, so that one Unmute pays it back and a mute made elsewhere survives.
        if (!mDemoMuted && !mFastForwardDrawNow && !IsMuted()) {
            Mute(true);
            mDemoMuted = true;
        }
        while (mUpdateCount < mFastForwardTo || mFastForward) {
            // Updates here owe nothing to real time; without the reset, the time they take would
            // be caught up again afterwards.
            ResetUpdateTimer();
            const int32_t before = mUpdateCount;
            if (ProcessUpdate()) {
                mFractionAccumulator += share - 1.0;
                DeleteQueuedWidgets();
                while (mFractionAccumulator >= 1.0) {
                    RunDemoPlayback();
                    UpdateFrameFraction(static_cast<float>(share));
                    DeleteQueuedWidgets();
                    mFractionAccumulator -= 1.0;
                }
            }
            if (mUpdateCount == before) {
                // A command is due first: back to messages and the replay.
                mLoopState = 3;
                return true;
            }
            const uint32_t tick = mClock->GetTickCount();
            if (tick - mLastFastForwardDraw >= 1000 || mFastForwardDrawNow) {
                mFastForwardDrawNow = false;
                mLastFastForwardDraw = tick;
                DrawIfDirty();
                return true;
            }
        }
        if (mDemoMuted) {
            mDemoMuted = false;
            // Sounds started during the silent run are stopped before the volume returns, or their
            // remainders would be heard.
            if (mSoundManager != nullptr) mSoundManager->StopAllSounds();
            Unmute(true);
        }
    }

    // The negated test also catches a speed that is not a number. At speed 0 step has become
    // infinite, so this return must stay ahead of its first use.
    if (mDemoPaused || !(mSpeedFactor > 0)) {
        DeleteQueuedWidgets();
        mLoopState = 3;  // messages still come, so the pause can end
        if (allowSleep) mClock->Sleep(static_cast<uint32_t>(mFrameTime));
        return true;
    }

    const uint32_t now = mClock->GetTickCount();
    uint32_t slept = 0;
    if (!paced) AccumulateElapsedTime();

    bool drawOrSleep = false;
    if (mLoopState == 1) {
        // Once the first load is handed over, a frame is forced after `limit` updates in a
        // row (ten at normal speed); this visit would run the next one.
        ++mUpdatesWithoutDraw;
        const int32_t limit = static_cast<int32_t>(std::ceil(mSpeedFactor * 10.0));
        if (mUpdatesWithoutDraw > limit && mLoadingHandedOver) {
            drawOrSleep = true;
        } else {
            bool update = false;
            // Paced, the first update after a drawing runs at once, since the drawing already
            // waited. A further one before the next drawing needs trunc(16.67 * 0.75) = 12 ms owed
            // at 60 Hz; unpaced, a full step must be owed.
            if (paced && !mUpdatedSinceDraw) {
                update = true;
            } else {
                const double threshold = paced ? std::trunc(step * 0.75) : step;
                update = mTimeAccumulator >= threshold;
            }
            if (!update) {
                drawOrSleep = true;
            } else {
                if (!mPlayingDemo && mSpeedFactor == 1.0) {
                    // Strike rule: a refresh that does not really wait makes one-second
                    // batches run short; three in a row switch the paced mode off.
                    const uint32_t perSecond = static_cast<uint32_t>((mFrameTime + 999) / mFrameTime);
                    ++mBatchUpdates;
                    if (mBatchUpdates >= perSecond) {
                        // With 10 ms frames a batch is 100 visits. Waiting for a 60 Hz screen they
                        // take about 1667 ms and clear the strikes; a batch done in 800 ms or less
                        // adds one.
                        if (now - mBatchStartTime > 800) {
                            mStrikeCount = 0;
                        } else if (++mStrikeCount >= 3) {
                            mRefreshUnreliable = true;
                        }
                        mBatchStartTime = now;
                        mBatchUpdates = 0;
                    }
                }
                // An update that cannot run yet (a replayed command is due first) goes back
                // to messages and the replay: the loop never stays where it pumps nothing.
                mLoopState = ProcessUpdate() ? 2 : 3;
                mUpdatedSinceDraw = true;
            }
        }
    } else if (mLoopState == 2) {
        mLoopState = 3;
        // The part of an update that each refresh leaves over is saved here. At 60 Hz it grows by
        // 0.67 a visit: 0.67 runs nothing, 1.33 runs one more update and keeps 0.33.
        mFractionAccumulator += share - 1.0;
        DeleteQueuedWidgets();
        while (mFractionAccumulator >= 1.0) {
            // The replay goes first because ProcessUpdate refuses while a command is due. On a
            // refusal the owed fraction is kept for a later visit.
            RunDemoPlayback();
            ++mUpdatesWithoutDraw;
            if (!ProcessUpdate()) break;
            DeleteQueuedWidgets();
            mFractionAccumulator -= 1.0;
        }
        UpdateFrameFraction(static_cast<float>(share));
        DeleteQueuedWidgets();
        mTimeAccumulator -= step;
        // The extra 0.2 ms lets small timing surpluses fade before they add up to a second update:
        // 17 ms measured against 16.67 leaves 0.33, then 0.13. The floor at 0 forgets a refresh
        // that came early.
        if (paced) mTimeAccumulator = std::max(mTimeAccumulator - 0.2, 0.0);
    } else {
        drawOrSleep = true;
    }

    if (drawOrSleep) {
        mLoopState = 3;
        mUpdatesWithoutDraw = 0;
        if (mUpdatedSinceDraw) {
            DrawIfDirty();
        } else {
            // What is still owed is slept in whole milliseconds, rounded up: a refresh-paced
            // step (16.67 ms at 60 Hz) leaves a fraction that, rounded down to nothing, would
            // spin the loop until the clock moves by itself, and a clock moved only by sleeping
            // never would.
            const int32_t ms = static_cast<int32_t>(std::ceil(step - mTimeAccumulator));
            if (ms > 0) {
                if (!allowSleep) return false;
                ++mSleepCount;
                mClock->Sleep(static_cast<uint32_t>(ms));
                slept = static_cast<uint32_t>(ms);
            }
        }
    }

    // While a load runs, leave it about two thirds of the processor.
    if (mMainThreadBoosted) {
        const int64_t worked = static_cast<int64_t>(static_cast<uint32_t>(mClock->GetTickCount() - slept - now));
        // Work of 5 ms after a sleep of 4 asks for 10 - 4 = 6 ms more, so 5 ms in 15 are used. A
        // longer sleep already taken makes extra negative and adds none; 250 caps the pause after
        // a slow visit.
        const int64_t extra = std::min<int64_t>(worked * 2 - slept, 250);
        if (extra >= 0) {
            if (!allowSleep) return false;
            mClock->Sleep(static_cast<uint32_t>(extra));
        }
    }

    DeleteQueuedWidgets();
    return true;
}

void VornAppBase::AccumulateElapsedTime() {
    const uint32_t t = mClock->GetTickCount();
    if (mLastTime == 0) {
        mLastTime = t;
        return;
    }
    // Time beyond 200 ms is dropped: after a stall of five seconds no more than 20 updates of 10
    // ms are caught up.
    mTimeAccumulator = std::min(mTimeAccumulator + static_cast<double>(t - mLastTime), 200.0);
    mLastTime = t;
}

void VornAppBase::ResetUpdateTimer() {
    mTimeAccumulator = 0;
    mLastTime = mClock->GetTickCount();
}

// False means that no update ran and mUpdateCount did not move; the loops above rely on that to go
// back to messages instead of trying again.
bool VornAppBase::ProcessUpdate() {
    if (mIdlePaused) return false;
    auto handOver = [this] {
        platform::SetCurrentThreadPriority(platform::ThreadPriority::Normal);
        // Set before OnLoadingFinished, so that an update run from inside it cannot hand over a
        // second time.
        mLoadingHandedOver = true;
        mMainThreadBoosted = false;
        OnLoadingFinished();
    };
    if (mPlayingDemo) {
        // The replay hands a load over where the recording did, and lets the player run
        // the commands due now before the next update.
        if (mLoadingThreadDone && !mLoadingHandedOver && mDemo.mLoadingComplete) handOver();
        // If the recording had its load finished and this one still runs, updates wait for it. A
        // load that finishes early is held back instead, and updates go on until the recorded
        // point.
        if (mLoadingHandedOver != mDemo.mLoadingComplete || ReadDemoStepDelta()) return false;
    } else if (mLoadingThreadDone && !mLoadingHandedOver) {
        handOver();
        if (IsRecordingDemo()) RecordDemoCommand(DemoCommandId::kLoadingFinished);
    }
    // About once a second the fault handler gets fresh application fields.
    if (mUpdateCount % 100 == 0) PrepareCrashReport();
    UpdateFrame();
    return true;
}

void VornAppBase::UpdateFrame() {
    ++mUpdateCount;
    if (!mMinimised && mWidgetManager->UpdateFrame()) ++mChangedUpdateCount;
    if (mMusicInterface != nullptr) mMusicInterface->Update();
    DeleteUnusedSharedImages();
}

void VornAppBase::UpdateFrameFraction(float fraction) {
    if (mRefreshPaced && !mMinimised) mWidgetManager->UpdateFrameFraction(fraction);
}

void VornAppBase::DeleteQueuedWidgets() {
    for (auto it = mDeleteQueue.begin(); it != mDeleteQueue.end();) {
        // A widget goes only at the depth where it was queued or further out. One queued at depth
        // 1 outlives a nested step at depth 2, whose caller may still be using it; one queued at 2
        // goes at 2 or 1.
        if (it->first >= mLoopDepth) {
            Widget* widget = it->second;
            it = mDeleteQueue.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

void VornAppBase::QueueWidgetDelete(Widget* widget) { mDeleteQueue.emplace_back(mLoopDepth, widget); }

// True only when a frame went on to Redraw. Every way out clears mUpdatedSinceDraw, so the loop
// sleeps next time instead of drawing the same state again.
bool VornAppBase::DrawIfDirty() {
    if (mSurfacesLost) {
        Redraw(nullptr);  // a recovery attempt
        mUpdatedSinceDraw = false;
        mDrawSkipped = true;
        return false;
    }
    PrepareDeveloperOverlays();

    const uint32_t start = mClock->GetTickCount();
    if (start - mLastIdleCheck > 1000) {
        mLastIdleCheck = start;
        UpdateScreenSaverIdle(start);
    }
    if (mIdlePaused) {
        mUpdatedSinceDraw = false;
        mDrawSkipped = true;
        return false;
    }

    // Redraw returns at once while this is set, so a half-drawn frame is not presented.
    mDrawing = true;
    const bool drawn = mWidgetManager->DrawDirtyWidgets();
    mDrawing = false;
    // Even with nothing dirty, a frame is presented about once a second. The signed difference
    // holds drawings back while mLastScreenDrawTime lies in the future, where a running load puts
    // it.
    if ((!drawn && start - mLastDrawTime < 1000 && !mForceRedraw) ||
        static_cast<int32_t>(mLastScreenDrawTime - start) > 0) {
        mUpdatedSinceDraw = false;
        mDrawSkipped = true;
        return false;
    }

    ++mDrawCount;
    mDrawSkipped = false;
    mDrawTime += static_cast<int32_t>(mClock->GetTickCount() - start);
    DrawDeveloperOverlays();

    if (mWaitForVSync && mWindowStyleWindowed && mVSyncInWindow && mDDInterface != nullptr) {
        const uint32_t since = mClock->GetTickCount() - mLastDrawTime;
        if (since < mDDInterface->mMillisecondsPerFrame)
            mClock->Sleep(mDDInterface->mMillisecondsPerFrame - since);
    }

    mLastDrawTime = mClock->GetTickCount();
    Redraw(nullptr);
    // Presenting may have waited for the screen. A paced loop takes its elapsed time from this
    // call alone.
    AccumulateElapsedTime();
    const uint32_t t = mClock->GetTickCount();
    mScreenPresentTime += static_cast<int32_t>(t - mLastDrawTime);
    if (mLoadingThreadStarted && !mLoadingThreadDone) {
        // While loading, the next frame is held back until at least 15 + 35 = 50 ms after the last
        // time. From 1000, a drawing that took 20 ms allows the next at 1055; if that moment is
        // already past, the present time is used.
        const uint32_t pushed = mLastScreenDrawTime + std::max<uint32_t>(t - start, 15) + 35;
        mLastScreenDrawTime = static_cast<int32_t>(pushed - t) > 0 ? pushed : t;
    } else {
        mLastScreenDrawTime = t;
    }
    mUpdatedSinceDraw = false;
    mForceRedraw = false;
    return true;
}

void VornAppBase::Redraw(const IntRect* rect) {
    if (mDrawing || mShutdown || mIdlePaused || mDDInterface == nullptr) return;
    bool presented = false;
    presented = mDDInterface->Redraw(rect);
    if (presented) {
        if (mSurfacesLost) {
            mSurfacesLost = false;
            mLastRecoveryAttempt = 0;
        }
        ++mRedrawCount;
        return;
    }

    mSurfacesLost = true;
    const uint32_t now = mClock->GetTickCount();
    const bool minimisedNow = (mMainWindow && mMainWindow->IsMinimised()) || mMinimised;
    // With the focus each call tries again; a window without it tries about once a second, and a
    // minimised one or a full screen without focus not at all.
    const bool attempt = !minimisedNow && (mHasFocus || (mWindowStyleWindowed && now - mLastRecoveryAttempt > 1000));
    if (!attempt) {
        ++mRedrawCount;
        return;
    }

    mLastRecoveryAttempt = now;
    // The image may not survive InitDisplay. Until a new one is set, ShowMessageInWindow declines
    // to draw.
    mWidgetManager->mScreenImage = nullptr;
    if (mWindowed && mMainWindow) {
        // The window no longer fits the desktop: full screen, or give up when that failed.
        const platform::ScreenRect work = platform::GetWorkArea();
        if (work.width > 0 && (mWidth >= work.width || mHeight >= work.height)) {
            if (mFullScreenFailed) {
                ShowFatalError(GetString("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit."));
                Shutdown();
            } else {
                mForcedFullScreen = true;
                SetWindowed(false);
            }
            return;
        }
    }
    mDDInterface->mIs3D = mWant3D;
    const int r = InitDisplay();
    if (mWindowed && r == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (mHasFocus) {
            SetWindowed(false);
            mForcedFullScreen = true;
        }
    } else if (r == kDisplay3DInitFailed) {
        Set3DAcceleration(false, true);
    } else if (r == DDInterface::RESULT_OK) {
        ApplyImageDeferredFlags();
        mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
        mWidgetManager->MarkAllDirty();
        mLastDisplayResetTime = mClock->GetTickCount();
        ++mRedrawCount;
    }
}

void VornAppBase::UpdateScreenSaverIdle(uint32_t) {
    // The desktop screensaver cannot be asked about here: the idle pause never begins.
    mIdlePaused = false;
}
