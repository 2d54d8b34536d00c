#pragma once
// The sound card: a device that pulls 44100 Hz 16-bit stereo from a source (the program's
// mixer) on its own thread. Open gives null when no device can be opened; the program then
// runs silent.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// What the device pulls its samples from.
class AudioSource {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    virtual ~AudioSource() = default;
    // Fills out with frames interleaved stereo 16-bit frames. Called on the device's thread.
    virtual void Mix(int16_t* out, size_t frames) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the default output and starts pulling from source, which must outlive the device.
    static std::unique_ptr<AudioDevice> Open(AudioSource& source);
};

}  // namespace platform
