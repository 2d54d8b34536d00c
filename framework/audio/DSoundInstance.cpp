/*
 * Drives one mixer voice for a playing sound, combining the instance's own volume and pan with the
 * base values of its slot and the manager's volume. Setters store the value and then reapply the
 * combined result. A null voice makes playback calls do nothing, while the flags still advance so
 * that the manager can reclaim the instance.
 */
#include "framework/audio/DSoundInstance.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/DSoundManager.h"

namespace audio {

DSoundInstance::DSoundInstance(DSoundManager& manager, platform::AudioPcmPtr source, platform::AudioVoicePtr voice)
    : mManager(manager), mSource(std::move(source)), mVoice(std::move(voice)) {
    if (mVoice) {
        mSampleRate = mVoice->Frequency();
        ApplyVolume();
    }
}

DSoundInstance::~DSoundInstance() = default;

// Only marks the instance; DSoundManager destroys it when it next looks for a channel.
void DSoundInstance::Release() {
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan) {
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::AdjustPitch(double steps) {
    if (!mVoice) return;
    // Each step is a semitone, so 12 steps double 44100 to 88200 before clamping. Starting from
    // mSampleRate keeps repeated calls from adding up.
    double frequency = mSampleRate * std::pow(1.0594630943592953, steps);
    frequency = std::clamp(frequency, double(platform::kAudioMinFrequency), double(platform::kAudioMaxFrequency));
    mVoice->SetFrequency(uint32_t(frequency));
}

void DSoundInstance::SetVolume(double volume) {
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan) {
    mPan = pan;
    ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
    // Stop rewinds the voice and clears mAutoRelease, so it must run before the flag is set.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (!mVoice) return false;
    return mVoice->Play(looping);
}

void DSoundInstance::Stop() {
    if (!mVoice) return;
    mVoice->Stop();
    mVoice->SetPosition(0);
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying() { return mHasPlayed && mVoice && mVoice->IsPlaying(); }

bool DSoundInstance::IsReleased() {
    // The query itself releases an auto-release instance whose playback has ended.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying()) Release();
    return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

void DSoundInstance::ApplyVolume() {
    if (mVoice) mVoice->SetVolume(VolumeToDecibels(mVolume * mBaseVolume * mManager.Volume()));
}

void DSoundInstance::ApplyPan() {
    // A sum outside -10000..10000 is refused by the voice and leaves the pan as it was.
    if (mVoice) mVoice->SetPan(int32_t(std::clamp<int64_t>(int64_t(mPan) + mBasePan, INT32_MIN, INT32_MAX)));
}

uint32_t DSoundInstance::Frequency() const { return mVoice ? mVoice->Frequency() : 0; }

}  // namespace audio
