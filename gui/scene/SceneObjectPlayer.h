#pragma once
// Plays the keys of one scene node in time: each segment between two neighbouring keys lasts
// the frame length times their frame distance; during it the node shows the first key, or an
// eased blend toward the second when the first key blends. Time beyond the end of a segment
// carries into the next. A segment of no length (frame length 0) passes at the next update.
// Events go to the node first, then to the second listener (the scene widget).
// Thread rule: main thread only.
#include <cstdint>
#include <memory>

#include "gui/scene/SceneAnimation.h"
#include "gui/scene/TimeProcess.h"

class SceneObject;
class SceneObjectPlayer;

class SceneObjectPlayerListener {
public:
    virtual ~SceneObjectPlayerListener() = default;
    // event: one of SceneObjectPlayer::Event.
    virtual void OnPlayerEvent(SceneObjectPlayer* player, int32_t event) = 0;
};

class SceneObjectPlayer : public kuv::time_process_listener {
public:
    enum Event : int32_t {
        kStarted = 0,
        kStopped = 1,
        kSegmentEntered = 2,
        kKeysEnded = 3,
        kKeyReached = 4,
        kTick = 5,
        kPaused = 6,
        kResumed = 7,
    };
    enum Flag : int32_t { kStartedFlag = 1, kInSegment = 2, kChained = 4, kFinished = 8, kLooping = 16 };

    SceneObjectPlayer();
    ~SceneObjectPlayer() override;
    SceneObjectPlayer(const SceneObjectPlayer&) = delete;
    SceneObjectPlayer& operator=(const SceneObjectPlayer&) = delete;

    // Binds the player to its node; the working key is made by the node when first needed.
    void Attach(SceneObject* node);
    void SetSecondListener(SceneObjectPlayerListener* listener) { mSecondListener = listener; }
    SceneObjectPlayerListener* GetSecondListener() const { return mSecondListener; }

    void Update(float seconds);
    // Starts at the key of frame 0; false while running, with fewer than two keys or without
    // a key at frame 0.
    bool Play(bool loop);
    // Ends the play; a running timer reports the stop.
    void Stop();
    // Stops, then shows the key of frame 0 (the working key unchanged when there is none).
    void Rewind();

    bool IsRunning() const { return mTimer.IsRunning(); }
    int32_t GetFlags() const { return mFlags; }
    float GetPlayTime() const { return mPlayTime; }
    SceneObject* GetNode() const { return mNode; }
    const kuv::time_process<float>& GetTimer() const { return mTimer; }

    void OnTimeProcessEvent(kuv::time_process<float>& timer, int32_t event) override;

private:
    void OnStarted();
    void OnSegmentEntered();
    void OnTick();
    void OnSegmentEnded();
    void OnStopped();
    SceneObjectKey& WorkingKey();
    void ApplyWorkingKey();
    // The working key becomes a copy of the key, frame included.
    void CopyToWorking(const SceneObjectKey& key);
    // The eased blend of the current segment at its elapsed fraction (at most 1).
    void BlendWorking();
    float SegmentDuration() const;
    const SceneAnimation* Keys() const;
    void Report(int32_t event);

    SceneObject* mNode = nullptr;
    SceneKeyRef mCurrent;
    SceneKeyRef mNext;
    std::unique_ptr<SceneObjectKey> mWorking;
    kuv::time_process<float> mTimer;
    SceneObjectPlayerListener* mSecondListener = nullptr;
    float mPlayTime = 0;
    float mSegmentStart = 0;
    int32_t mFlags = 0;
};
