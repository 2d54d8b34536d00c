#include "platform/AudioDevice.h"

#include <SDL.h>

namespace platform {
namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(SDL_AudioDeviceID device) : mDevice(device) {}
    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(mDevice);
        QuitAudio();
    }

    // SDL keeps helpers (its D-Bus connection) until everything is shut down.
    static void QuitAudio() {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    static void Callback(void* user, Uint8* stream, int length) {
        auto* source = static_cast<AudioSource*>(user);
        source->Mix(reinterpret_cast<int16_t*>(stream), size_t(length) / (2 * sizeof(int16_t)));
    }

private:
    SDL_AudioDeviceID mDevice;
};

// After a failed open the audio subsystem stays up until the program ends: shutting it down
// joins the device watcher some drivers start (ALSA's sleeps in 100 ms steps), which would
// hold up the start of a program that runs silent. Later opens only count it once more.
class FailedAudioStart {
public:
    static void Keep() {
        static FailedAudioStart held;
        held.mCount += 1;
    }
    ~FailedAudioStart() {
        for (; mCount > 0; --mCount) SdlAudioDevice::QuitAudio();
    }

private:
    int mCount = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioSource& source) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = AudioSource::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioSource::kChannels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = &source;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts whatever the hardware wants from this format.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        FailedAudioStart::Keep();
        return nullptr;
    }
    auto result = std::make_unique<SdlAudioDevice>(device);
    SDL_PauseAudioDevice(device, 0);
    return result;
}

}  // namespace platform
