/*
 * Declares the SoundInstance that DSoundManager hands out and keeps in its channel array. The
 * manager calls ApplyVolume when its own volume changes, and polls IsReleased to learn when the
 * channel can be reused.
 */
#pragma once
// One instance channel's playing sound: a mixer voice over its slot's PCM, or silent when
// sound is off.
#include <cstdint>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/SoundManager.h"

namespace audio {

class DSoundManager;

class DSoundInstance final : public SoundInstance {
public:
    // voice null: a silent instance.
    DSoundInstance(DSoundManager& manager, platform::AudioPcmPtr source, platform::AudioVoicePtr voice);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double steps) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    void ApplyVolume();
    void ApplyPan();
    uint32_t Frequency() const;
    bool AutoRelease() const { return mAutoRelease; }
    // Lets StopAllSounds restore the flag that Stop clears.
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }

private:
    // Read for each volume change, so the manager must outlive the instance.
    DSoundManager& mManager;
    // Declared before mVoice, so the voice is destroyed first.
    platform::AudioPcmPtr mSource;
    platform::AudioVoicePtr mVoice;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    // The voice's original rate, the base for AdjustPitch.
    uint32_t mSampleRate = 44100;
};

}  // namespace audio
