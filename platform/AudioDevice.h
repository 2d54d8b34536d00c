#pragma once
// The sound card: a device that pulls 44100 Hz 16-bit stereo from a mixer on its own
// thread. Open gives null when no device can be opened; the program then runs silent.
#include <memory>

namespace platform {

class AudioMixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the default output and starts pulling from mixer, which must outlive the device.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer);
};

}  // namespace platform
