/*
 * Drives one node through its keys, with one timer run for each pair of neighbouring keys. Play
 * picks the first pair and starts the timer, whose events come back through OnTimeProcessEvent. At
 * the end of a run OnSegmentEnded chooses the next pair or finishes, and OnStopped acts on that
 * choice, so the ended event must arrive before the stopped one. Keys reach the node by way of a
 * working key, except the last key of a looping pass, which is applied directly.
 */
#include "gui/scene/SceneObjectPlayer.h"

#include <algorithm>
#include <cmath>

#include "gui/scene/SceneObject.h"

namespace {

// Below this much time into a segment the first key is shown as it stands.
constexpr float kBlendThreshold = 0.0001f;

}  // namespace

SceneObjectPlayer::SceneObjectPlayer() { mTimer.SetListener(this); }

// The timer member outlives this body, so it is cut off before the other members go.
SceneObjectPlayer::~SceneObjectPlayer() { mTimer.SetListener(nullptr); }

void SceneObjectPlayer::Attach(SceneObject* node) {
    mNode = node;
    // The old working key may be of another node's kind.
    mWorking.reset();
}

const SceneAnimation* SceneObjectPlayer::Keys() const { return mNode != nullptr ? &mNode->GetAnimation() : nullptr; }

SceneObjectKey& SceneObjectPlayer::WorkingKey() {
    // The node makes the key so that it has the fields of its kind. This waits until first use
    // because Attach runs in the node's base constructor.
    if (mWorking == nullptr) mWorking = mNode != nullptr ? mNode->CreateKey() : std::make_unique<SceneObjectKey>();
    if (mWorking == nullptr) mWorking = std::make_unique<SceneObjectKey>();
    return *mWorking;
}

void SceneObjectPlayer::ApplyWorkingKey() {
    if (mNode != nullptr) mNode->ApplyKey(WorkingKey());
}

void SceneObjectPlayer::CopyToWorking(const SceneObjectKey& key) {
    SceneObjectKey& working = WorkingKey();
    working.Assign(&key);
    // Assign leaves the frame out, so it is copied separately.
    working.frame = key.frame;
}

float SceneObjectPlayer::SegmentDuration() const {
    const SceneAnimation* keys = Keys();
    if (keys == nullptr || mCurrent == nullptr || mNext == nullptr) return 0;
    // The 64-bit difference avoids overflow between distant frames. With a frame length of 0.04,
    // frames 10 and 35 give 25 × 0.04 = 1.
    const float duration = keys->GetFrameTimeLength() * static_cast<float>(static_cast<int64_t>(mNext->frame) - mCurrent->frame);
    // A frame length of 0 or below (or a broken one) makes an instant segment.
    return duration > 0 && std::isfinite(duration) ? duration : 0;
}

void SceneObjectPlayer::BlendWorking() {
    const float duration = mTimer.GetDuration();
    // Callers check that both keys are set. A segment of no length counts as complete, and elapsed
    // time past the end is held at the second key.
    const float t = duration > 0 ? std::min(mTimer.GetElapsed() / duration, 1.0f) : 1.0f;
    WorkingKey().InterpolateEased(*mCurrent, *mNext, t, mCurrent->acc);
}

void SceneObjectPlayer::Update(float seconds) { mTimer.Update(seconds); }

bool SceneObjectPlayer::Play(bool loop) {
    const SceneAnimation* keys = Keys();
    if (mTimer.IsRunning() || keys == nullptr || keys->GetKeyCount() < 2) return false;
    SceneKeyRef first = keys->FindKeyRef(0);
    if (first == nullptr) return false;
    mCurrent = std::move(first);
    mNext = keys->NextKeyRef(0);
    mFlags = loop ? (mFlags | kLooping) : (mFlags & ~kLooping);
    mPlayTime = 0;
    mSegmentStart = 0;
    // Clearing both flags lets the start and the first segment be reported again for this play;
    // OnStarted clears kFinished.
    mFlags = (mFlags & ~(kStartedFlag | kInSegment)) | kChained;
    return mTimer.Start(SegmentDuration());
}

void SceneObjectPlayer::Stop() {
    // Set before the timer stops; otherwise OnStopped would see two valid keys and start the next
    // segment.
    mFlags |= kFinished;
    mTimer.Stop();
    mPlayTime = 0;
}

void SceneObjectPlayer::Rewind() {
    Stop();
    const SceneAnimation* keys = Keys();
    if (keys != nullptr && keys->GetKeyCount() > 0) {
        if (const SceneObjectKey* first = keys->FindKey(0)) CopyToWorking(*first);
        ApplyWorkingKey();
    }
    mPlayTime = 0;
}

void SceneObjectPlayer::OnTimeProcessEvent(kuv::time_process<float>&, int32_t event) {
    using Timer = kuv::time_process<float>;
    switch (event) {
        case Timer::kStartedEvent: OnStarted(); break;
        case Timer::kRestartedEvent: OnSegmentEntered(); break;
        case Timer::kTickEvent: OnTick(); break;
        case Timer::kEndedEvent: OnSegmentEnded(); break;
        case Timer::kStoppedEvent: OnStopped(); break;
        case Timer::kPausedEvent: Report(kPaused); break;
        case Timer::kResumedEvent: Report(kResumed); break;
        default: break;
    }
}

void SceneObjectPlayer::OnStarted() {
    // Each segment is its own timer run, but the start is reported once for a play.
    if ((mFlags & kStartedFlag) != 0) return;
    mFlags = (mFlags | kStartedFlag) & ~kFinished;
    Report(kStarted);
}

void SceneObjectPlayer::OnSegmentEntered() {
    // Reported once for each pass over the keys, not for each segment: Play and the loop branch
    // clear the flag.
    if ((mFlags & kInSegment) == 0) {
        mFlags |= kInSegment;
        Report(kSegmentEntered);
    }
    if (mCurrent == nullptr || mNext == nullptr) return;
    // Time carried over from the last segment can put the entry past the key, and then the blend
    // is shown at once.
    if (mTimer.GetElapsed() >= kBlendThreshold && mCurrent->interpolation == SceneObjectKey::kBlend)
        BlendWorking();
    else
        CopyToWorking(*mCurrent);
    // Applied before the report, so that a listener to kKeyReached finds the new key's values in
    // the node.
    ApplyWorkingKey();
    if ((mFlags & kChained) != 0) Report(kKeyReached);
}

void SceneObjectPlayer::OnTick() {
    if (mCurrent != nullptr && mNext != nullptr && mCurrent->interpolation == SceneObjectKey::kBlend) {
        BlendWorking();
        ApplyWorkingKey();
    }
    mPlayTime = mSegmentStart + mTimer.GetElapsed();
    Report(kTick);
}

void SceneObjectPlayer::OnSegmentEnded() {
    const SceneAnimation* keys = Keys();
    if (mNext == nullptr || keys == nullptr) {
        mFlags |= kFinished;
        return;
    }
    // The pair just moves on here; OnSegmentEntered shows and reports the key when the timer
    // starts again.
    if (SceneKeyRef after = keys->NextKeyRef(mNext->frame)) {
        mCurrent = mNext;
        mNext = std::move(after);
        mSegmentStart += mTimer.GetDuration();
        return;
    }
    if ((mFlags & kLooping) != 0) {
        mPlayTime = 0;
        mSegmentStart = 0;
        const SceneKeyRef last = mNext;  // held while listeners run
        if (mNode != nullptr) mNode->ApplyKey(*last);
        Report(kKeyReached);
        Report(kKeysEnded);
        // kFinished stays clear, so OnStopped goes on with the first pair, and the new pass
        // reports its entry again.
        mFlags &= ~kInSegment;
        mCurrent = keys->FindKeyRef(0);
        mNext = mCurrent != nullptr ? keys->NextKeyRef(0) : nullptr;
        return;
    }
    const SceneKeyRef last = mNext;
    CopyToWorking(*last);
    ApplyWorkingKey();
    // With no pair left and kFinished set, OnStopped reports kStopped after the two events below.
    mCurrent = nullptr;
    mNext = nullptr;
    mPlayTime = mSegmentStart + mTimer.GetDuration();
    mFlags |= kFinished;
    Report(kKeyReached);
    Report(kKeysEnded);
}

void SceneObjectPlayer::OnStopped() {
    if ((mFlags & kFinished) != 0 || mCurrent == nullptr || mNext == nullptr) {
        mFlags |= kFinished;
        Report(kStopped);
        return;
    }
    // A segment ended and another follows: the time beyond the end carries into it.
    mFlags |= kChained;
    // The timer still holds the ended segment while the keys already name the next. If 1.05 had
    // elapsed of 1.0, the new segment starts 0.05 in.
    const float overshoot = mTimer.GetElapsed() - mTimer.GetDuration();
    mTimer.StartFrom(SegmentDuration(), overshoot);
}

void SceneObjectPlayer::Report(int32_t event) {
    if (mNode != nullptr) mNode->OnPlayerEvent(this, event);
    if (mSecondListener != nullptr) mSecondListener->OnPlayerEvent(this, event);
}
