#pragma once
// A timer that runs for a duration, advanced by the caller's seconds, and reports its
// events to a listener: started 0, stopped 1, restarted 2, ended 3, tick 4, paused 5,
// resumed 6. A duration of 0 is an instant run: it ends at the next update.
// Thread rule: main thread only.
#include <cstdint>

namespace kuv {

template <class T>
class time_process;

class time_process_listener {
public:
    virtual ~time_process_listener() = default;
    virtual void OnTimeProcessEvent(time_process<float>& timer, int32_t event) = 0;
};

template <class T>
class time_process {
public:
    enum Flag : int32_t { kRunning = 1, kPaused = 2, kLooping = 4, kEnded = 8 };
    enum Event : int32_t {
        kStartedEvent = 0,
        kStoppedEvent = 1,
        kRestartedEvent = 2,
        kEndedEvent = 3,
        kTickEvent = 4,
        kPausedEvent = 5,
        kResumedEvent = 6,
    };

    virtual ~time_process() = default;

    // Nothing unless running and not paused; otherwise the time passes, the tick is reported
    // and, at the end of the duration, the end and then a restart (looping) or the stop.
    virtual void Update(T seconds) {
        if ((mFlags & kRunning) == 0 || (mFlags & kPaused) != 0) return;
        mElapsed += seconds;
        OnTick();
        // A hook may have stopped (or restarted) the timer meanwhile.
        if ((mFlags & kRunning) == 0 || !(mElapsed >= mDuration)) return;
        OnEnded();
        if ((mFlags & kRunning) == 0) return;
        if ((mFlags & kLooping) != 0) {
            mElapsed -= mDuration;
            OnRestarted();
        } else {
            mFlags &= ~kRunning;
            OnStopped();
        }
    }

    // Runs from 0 for the duration; false (nothing started) for a negative duration or NaN.
    bool Start(T duration) { return StartFrom(duration, T(0)); }
    // Runs with `elapsed` already passed.
    bool StartFrom(T duration, T elapsed) {
        if (!(duration >= T(0))) return false;
        mDuration = duration;
        mFlags = (mFlags | kRunning) & ~kPaused;
        mElapsed = elapsed;
        OnStarted();
        OnRestarted();
        return true;
    }
    // Stops a running timer (reported as stopped).
    void Stop() {
        if ((mFlags & kRunning) == 0) return;
        mFlags &= ~kRunning;
        OnStopped();
    }
    void Pause() {
        if ((mFlags & kRunning) != 0 && (mFlags & kPaused) == 0) OnPaused();
    }
    void Resume() {
        if ((mFlags & kPaused) != 0) OnResumed();
    }

    void SetListener(time_process_listener* listener) { mListener = listener; }
    void SetLooping(bool looping) { mFlags = looping ? (mFlags | kLooping) : (mFlags & ~kLooping); }
    bool IsRunning() const { return (mFlags & kRunning) != 0; }
    int32_t GetFlags() const { return mFlags; }
    T GetElapsed() const { return mElapsed; }
    T GetDuration() const { return mDuration; }

protected:
    virtual void OnTick() { Report(kTickEvent); }
    virtual void OnStarted() { Report(kStartedEvent); }
    virtual void OnStopped() { Report(kStoppedEvent); }
    virtual void OnRestarted() {
        mFlags &= ~kEnded;
        Report(kRestartedEvent);
    }
    virtual void OnEnded() {
        mFlags |= kEnded;
        Report(kEndedEvent);
    }
    virtual void OnPaused() {
        mFlags |= kPaused;
        Report(kPausedEvent);
    }
    virtual void OnResumed() {
        mFlags &= ~kPaused;
        Report(kResumedEvent);
    }

private:
    void Report(int32_t event) {
        if (mListener != nullptr) mListener->OnTimeProcessEvent(*this, event);
    }

    T mElapsed = T(0);
    T mDuration = T(0);
    int32_t mFlags = 0;
    time_process_listener* mListener = nullptr;
};

}  // namespace kuv
