#pragma once
// The sound-effect interfaces the application and the game play sounds through: 256
// numbered sound slots and at most 32 live instances playing them.
#include <string>

namespace audio {

constexpr int kMaxSounds = 256;
constexpr int kMaxChannels = 32;

// One playing copy of a loaded sound. Owned by the manager: end its use with Release (or
// play with auto-release), never delete it.
class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Semitones up (positive) or down from the sound's own rate.
    virtual void AdjustPitch(double steps) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

class SoundManager {
public:
    virtual ~SoundManager() = default;
    virtual bool Initialized() = 0;
    // Id of the slot loaded under name, loading it into a free slot when there is none;
    // -1 when every slot is taken or the load fails.
    virtual int FindOrLoadSound(const std::string& name) = 0;
    // name without extension: tries the cache, then .wav, .mp3 (when enabled), .ogg, .au.
    virtual bool LoadSoundIntoSlot(int id, const std::string& name) = 0;
    virtual void ReleaseSound(int id) = 0;
    // The effects volume 0..1, applied to every instance.
    virtual void SetVolume(double volume) = 0;
    virtual bool SetBaseVolume(int id, double volume) = 0;
    virtual bool SetBasePan(int id, int pan) = 0;
    virtual SoundInstance* GetSoundInstance(int id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    // Told the new window after a screen-mode change; the mixer needs no window.
    virtual void SetCooperativeWindow(void* window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
};

// An effects volume 0..1 (clamped) in hundredths of a decibel: trunc((log10(9 v + 1) - 1) x 2333),
// with anything below -2000 silent (-10000).
int VolumeToDecibels(double volume);

}  // namespace audio
