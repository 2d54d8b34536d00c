#pragma once
// Music through the FMOD entry points: tracker modules, and sample tunes decoded whole from
// Ogg Vorbis, each playing on the FMOD channel numbered by its song id. FMOD itself is
// initialised by the sound manager's side (FmodSoundDecoder), which has to exist first.
// Decoded Ogg samples are kept as plain WAV files in the cache folder. Songs are loaded on
// the loading thread and faded from there as well as from the main thread: one lock guards
// the song records.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/audio/FmodLibrary.h"
#include "framework/audio/MusicInterface.h"

namespace audio {

struct FModMusicInfo {
    fmod::Sample* sample = nullptr;
    fmod::Module* module = nullptr;
    double volume = 0.0;
    double volumeStep = 0.0;
    double volumeCap = 1.0;
    bool stopWhenFaded = false;
    // Whether a sample tune loops.
    bool repeat = false;
};

class FModMusicInterface final : public MusicInterface {
public:
    // library: where the entry points come from (BuiltInFmodLibrary); fatal: the fatal error
    // box; cacheFolder: the folder of decoded samples (SoundCacheFolder), "" for none. When the
    // library or an entry point is missing the interface stays silent after fatal.
    FModMusicInterface(std::shared_ptr<MusicLibrary> library, MusicFatalError fatal, std::string cacheFolder);
    ~FModMusicInterface() override;
    FModMusicInterface(const FModMusicInterface&) = delete;
    FModMusicInterface& operator=(const FModMusicInterface&) = delete;

    bool LoadMusic(int id, const std::string& name) override;
    void PlayMusic(int id, int offset, bool noLoop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    // Stops the song and frees its sample (modules have no entry point to free them).
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void FadeIn(int id, int offset, double speed, bool noLoop) override;
    void FadeOut(int id, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int id, double volume) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void Update() override;
    // PauseAllMusic, ResumeAllMusic, SetSongMaxVolume and SetMusicAmplify do nothing here.

    // An intro played once followed by a loop, joined into one sample (name without
    // extension, as for LoadSampleMusic). Both must have the same rate and format.
    bool LoadIntroLoopSample(int id, const std::string& introName, const std::string& loopName, bool repeat);
    // A sample tune from name + ".ogg" (or its cache).
    bool LoadSampleMusic(int id, const std::string& name, bool repeat);
    // The cached decoding of name + ".ogg" when there is a usable one, else the Ogg decoded
    // and written to the cache; null when neither loads.
    fmod::Sample* LoadCachedSample(const std::string& name);
    // The cache file of a name: the folder, the name's stem and ".wav" ("" without a folder).
    std::string CachePathOf(const std::string& name) const;

    // A copy of a song's record (false when the id is not loaded).
    bool GetSong(int id, FModMusicInfo& info) const;

private:
    FModMusicInfo* Song(int id);
    void ApplyVolume(int id, const FModMusicInfo& song);
    void Stop(int id, FModMusicInfo& song);
    void StartSample(int id, const FModMusicInfo& song);
    bool Insert(int id, const FModMusicInfo& song);
    bool WriteSampleCache(const std::string& cachePath, fmod::Sample* sample);
    bool CopySample(fmod::Sample* to, int32_t offset, fmod::Sample* from, int32_t bytes);

    FmodInstance* mFmod = nullptr;
    std::string mCacheFolder;
    mutable std::recursive_mutex mSongsLock;
    std::map<int, FModMusicInfo> mSongs;
    double mMasterVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

}  // namespace audio
