#pragma once
// The sound manager over the program's mixer. Sounds are decoded whole into reference-counted
// PCM; an instance is a mixer voice over its slot's PCM, so a sound released while an instance
// still plays it keeps its data until that voice goes. Without a mixer (sound off, or no
// audio device) every operation is silent and loads report success.
#include <array>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/SoundManager.h"

namespace audio {

class DSoundInstance;

// The byte decoded-sound cache files are scrambled with (the reader takes whatever key a
// file holds).
constexpr uint8_t kSoundCacheKey = 0x5A;

struct SoundManagerOptions {
    // Folder of the decoded-sound cache (see SoundCacheFolder); empty: nothing is cached.
    std::string cacheFolder;
    uint8_t cacheKey = kSoundCacheKey;
    // Decodes an .mp3 effect; set only when the application enables MP3 effects.
    std::function<bool(const std::string& path, platform::AudioPcm& out)> mp3Loader;
};

// The per-user cache folder: $XDG_CACHE_HOME/<product>/cached (default ~/.cache/...).
std::string SoundCacheFolder(const std::string& product);

class DSoundManager final : public SoundManager {
public:
    // mixer null: the manager runs silent.
    DSoundManager(std::shared_ptr<platform::AudioMixer> mixer, SoundManagerOptions options = {});
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Initialized() override;
    int FindOrLoadSound(const std::string& name) override;
    bool LoadSoundIntoSlot(int id, const std::string& name) override;
    void ReleaseSound(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* GetSoundInstance(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void SetCooperativeWindow(void* window, bool windowed) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    double Volume() const;
    // The cache file a sound name uses ("" for an absolute name or without a cache folder).
    std::string CachePathOf(const std::string& name) const;
    // The PCM in a slot (null when free).
    platform::AudioPcmPtr SoundData(int id) const;

    bool LoadWavSound(int id, const std::string& path);
    bool LoadOggSound(int id, const std::string& path);
    bool LoadAuSound(int id, const std::string& path);
    bool LoadMp3Sound(int id, const std::string& path);
    bool WriteSoundCache(const std::string& cachePath, int id, const std::string& sourceName);

private:
    int FindFreeChannel();
    void ReleaseFinishedInstances();
    void Install(int id, platform::AudioPcm pcm);

    std::shared_ptr<platform::AudioMixer> mMixer;
    SoundManagerOptions mOptions;
    // Guards the slots and the channels: slots are filled on the loading thread while the
    // main thread plays.
    mutable std::recursive_mutex mMutex;
    std::array<platform::AudioPcmPtr, kMaxSounds> mSounds;
    std::array<std::string, kMaxSounds> mNames;
    std::array<int32_t, kMaxSounds> mDataSizes{};
    std::array<double, kMaxSounds> mBaseVolumes;
    std::array<int32_t, kMaxSounds> mBasePans{};
    std::array<std::unique_ptr<DSoundInstance>, kMaxChannels> mChannels;
    double mVolume = 1.0;
    double mSilentMasterVolume = 1.0;
    std::chrono::steady_clock::time_point mLastSweep;
};

}  // namespace audio
