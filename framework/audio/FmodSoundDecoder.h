#pragma once
// MP3 sound effects decoded through FMOD. The sound manager's side of the library: it
// acquires and initialises FMOD when the application enables it, and closes it at the end.
#include <memory>
#include <string>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/FmodLibrary.h"

namespace audio {

class FmodSoundDecoder {
public:
    // Acquires the library and initialises it (200 ms buffer, 44100 Hz, 64 channels); null
    // after fatal when the library or an entry point is missing.
    static std::shared_ptr<FmodSoundDecoder> Create(void* window, std::shared_ptr<MusicLibrary> library,
                                                    const MusicFatalError& fatal);
    // Closes FMOD and drops the reference on the library.
    ~FmodSoundDecoder();
    FmodSoundDecoder(const FmodSoundDecoder&) = delete;
    FmodSoundDecoder& operator=(const FmodSoundDecoder&) = delete;

    // Decodes a whole file (read by the library itself) into out.
    bool LoadFmodSound(const std::string& path, platform::AudioPcm& out);

private:
    explicit FmodSoundDecoder(FmodInstance* fmod) : mFmod(fmod) {}
    FmodInstance* mFmod;
};

// Turns MP3 effects on: options.mp3Loader decodes through a new FmodSoundDecoder that lives as
// long as the options (the manager). False, options unchanged, when FMOD is missing. Call it
// only when the manager will have a mixer: without one nothing is loaded.
bool EnableFmodSounds(SoundManagerOptions& options, void* window, std::shared_ptr<MusicLibrary> library,
                      const MusicFatalError& fatal);

}  // namespace audio
