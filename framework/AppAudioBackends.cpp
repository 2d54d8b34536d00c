/*
 * Creates the application's sound-effect manager and music back-end, which share one mixer and one
 * output device. Audio() makes that pair on the first request that needs sound, so a run with
 * noSound never opens a device. Each factory returns a new object that the caller owns.
 */
#include "framework/AppAudioBackends.h"

#include <memory>

#include "devices/mixer/AudioMixer.h"
#include "framework/audio/BassMusicInterface.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/FModMusicInterface.h"
#include "framework/audio/FmodEngine.h"
#include "framework/audio/MusicEngine.h"
#include "platform/AudioDevice.h"

namespace {

// The mixer and the device pulling from it, made on first use; the device goes first.
struct AppAudio {
    // Members are destroyed in reverse order, so the mixer must stay declared before the device
    // that pulls from it.
    std::shared_ptr<platform::AudioMixer> mixer;
    std::unique_ptr<platform::AudioDevice> device;
};

AppAudio& Audio() {
    static AppAudio audio;
    // Only the mixer is tested, so a device that did not open is not tried again.
    if (!audio.mixer) {
        audio.mixer = std::make_shared<platform::AudioMixer>();
        audio.device = platform::AudioDevice::Open(*audio.mixer);
    }
    return audio;
}

}  // namespace

audio::SoundManager* CreateAppSoundManager(const std::string& productName, bool noSound) {
    audio::SoundManagerOptions options;
    options.cacheFolder = audio::SoundCacheFolder(productName);
    return new audio::DSoundManager(noSound ? nullptr : Audio().mixer, options);
}

audio::MusicInterface* CreateAppMusicInterface(bool noSound, bool useFmod, const std::string& productName,
                                               void (*fatal)(const std::string&, const std::string&)) {
    // Returns before Audio() is reached.
    if (noSound) return new audio::MusicInterface();
    audio::MusicFatalError onFatal = fatal;
    if (useFmod)
        return new audio::FModMusicInterface(audio::BuiltInFmodLibrary(Audio().mixer), onFatal,
                                             audio::SoundCacheFolder(productName));
    return new audio::BassMusicInterface(nullptr, audio::BuiltInBassLibrary(Audio().mixer), onFatal);
}
