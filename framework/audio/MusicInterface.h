#pragma once
// Music: songs held under integer ids, faded once per fixed update. This base class is the
// silent back-end (sound off): every operation does nothing.
#include <string>

namespace audio {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;
    virtual bool LoadMusic(int, const std::string&) { return false; }
    // offset: an order for a module, a byte position for a stream; -1 continues.
    virtual void PlayMusic(int, int, bool) {}
    virtual void StopMusic(int) {}
    virtual void PauseMusic(int) {}
    virtual void ResumeMusic(int) {}
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int) {}
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    // speed: volume added per update.
    virtual void FadeIn(int, int, double, bool) {}
    virtual void FadeOut(int, bool, double) {}
    virtual void FadeOutAll(bool, double) {}
    virtual void SetSongVolume(int, double) {}
    virtual void SetSongMaxVolume(int, double) {}
    virtual bool IsPlaying(int) { return false; }
    virtual void SetVolume(double) {}
    virtual void SetMusicAmplify(int, double) {}
    // Once per fixed update: advances the fades.
    virtual void Update() {}
};

}  // namespace audio
