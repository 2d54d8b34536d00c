#pragma once
// Music through the BASS entry points. Songs are loaded on the loading thread and played,
// faded and updated on the main thread, and the game fades from the loading thread too: one
// lock guards the song records.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "framework/audio/BassLibrary.h"
#include "framework/audio/MusicInterface.h"

namespace audio {

struct BassMusicInfo {
    uint32_t module = 0;
    uint32_t stream = 0;
    double volume = 0.0;
    double volumeStep = 0.0;
    double volumeCap = 1.0;
    bool stopWhenFaded = false;
    uint32_t Handle() const { return module != 0 ? module : stream; }
};

class BassMusicInterface final : public MusicInterface {
public:
    // library: where the entry points come from (BuiltInBassLibrary); fatal: the fatal error
    // box. When the library or an entry point is missing the interface stays silent after fatal.
    BassMusicInterface(void* window, std::shared_ptr<MusicLibrary> library, MusicFatalError fatal);
    ~BassMusicInterface() override;
    BassMusicInterface(const BassMusicInterface&) = delete;
    BassMusicInterface& operator=(const BassMusicInterface&) = delete;

    bool LoadMusic(int id, const std::string& name) override;
    void PlayMusic(int id, int offset, bool noLoop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int id, int offset, double speed, bool noLoop) override;
    void FadeOut(int id, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongMaxVolume(int id, double volume) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int id, double amount) override;
    void Update() override;

    // A copy of a song's record (false when the id is not loaded).
    bool GetSong(int id, BassMusicInfo& info) const;
    bool IsVersion2() const { return mBass && mBass->version2; }

private:
    BassMusicInfo* Song(int id);
    void ApplyVolume(const BassMusicInfo& song);
    void FreeSong(const BassMusicInfo& song);
    void StartStream(const BassMusicInfo& song, int offset, bool noLoop);

    BassInstance* mBass = nullptr;
    mutable std::recursive_mutex mSongsLock;
    std::map<int, BassMusicInfo> mSongs;
    int mVolumeScale = 40;
    uint32_t mMusicFlags = 4;
};

}  // namespace audio
