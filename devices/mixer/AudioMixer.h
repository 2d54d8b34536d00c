#pragma once
// The program's own software mixer: every playing voice is summed into 44100 Hz 16-bit
// stereo. Sound effects are voices over decoded PCM held by reference count, so a voice
// keeps its data alive however long it plays; music is voices over a stream source that is
// decoded as it plays. The mixer is pulled: by the audio device's thread (platform/AudioDevice.h) or,
// with no device, by whoever calls Mix (the tests' manual clock).
// Volumes are in hundredths of a decibel (0 full, -10000 silence), pans from -10000 (left
// only) to 10000 (right only), frequencies 100..100000 Hz.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"

namespace platform {

// Decoded PCM: interleaved frames of 1 or 2 channels, 8-bit unsigned or 16-bit signed
// little-endian samples.
struct AudioPcm {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::vector<uint8_t> bytes;

    int BlockAlign() const { return channels * bits / 8; }
    size_t Frames() const { return BlockAlign() > 0 ? bytes.size() / BlockAlign() : 0; }
    // Channels 1 or 2, bits 8 or 16, rate 100..100000 and at least one whole frame.
    bool IsValid() const;
};
using AudioPcmPtr = std::shared_ptr<const AudioPcm>;

// Music decoded while it plays. Called only with the mixer's lock held.
class AudioStreamSource {
public:
    virtual ~AudioStreamSource() = default;
    virtual int Channels() const = 0;  // 1 or 2
    virtual int Rate() const = 0;
    // Fills out with up to frames interleaved 16-bit frames; 0 at the end of the stream.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Moves to a frame from the start; false when the source cannot.
    virtual bool Seek(uint64_t frame) = 0;
};

namespace audio_detail { struct MixerCore; struct VoiceState; }

constexpr int32_t kAudioVolumeSilent = -10000;
constexpr int32_t kAudioPanLeft = -10000;
constexpr int32_t kAudioPanRight = 10000;
constexpr uint32_t kAudioMinFrequency = 100;
constexpr uint32_t kAudioMaxFrequency = 100000;

// One playing position over PCM or a stream. Made by AudioMixer; released by dropping the
// last shared pointer, which silences it.
class AudioVoice {
public:
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Plays from the current position; a looping voice wraps to its loop start.
    bool Play(bool looping);
    // Stops, keeping the position.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;
    // Position in bytes of the PCM (frames of the stream for a stream voice).
    bool SetPosition(uint64_t position);
    uint64_t Position() const;
    // Where a looping PCM voice wraps to, in frames (0 by default).
    bool SetLoopStart(uint64_t frame);
    // False (nothing changed) above 0 or below -10000.
    bool SetVolume(int32_t hundredthsOfDb);
    int32_t Volume() const;
    // False outside -10000..10000.
    bool SetPan(int32_t pan);
    int32_t Pan() const;
    // False outside 100..100000 Hz.
    bool SetFrequency(uint32_t hz);
    uint32_t Frequency() const;
    AudioPcmPtr Data() const;

private:
    friend class AudioMixer;
    AudioVoice(std::shared_ptr<audio_detail::MixerCore> core, std::shared_ptr<audio_detail::VoiceState> state);
    std::shared_ptr<audio_detail::MixerCore> mCore;
    std::shared_ptr<audio_detail::VoiceState> mState;
};
using AudioVoicePtr = std::shared_ptr<AudioVoice>;

class AudioMixer final : public AudioSource {
public:
    AudioMixer();
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A stopped voice at position 0, volume 0, pan 0, the data's own rate; null for
    // invalid data.
    AudioVoicePtr CreateVoice(AudioPcmPtr data);
    AudioVoicePtr CreateStreamVoice(std::shared_ptr<AudioStreamSource> source);

    // The system output volume has no counterpart here: it is a gain 0..1 on the mix.
    void SetMasterGain(double gain);
    double MasterGain() const;

    // Writes frames of interleaved stereo into out, advancing every playing voice.
    void Mix(int16_t* out, size_t frames) override;

private:
    std::shared_ptr<audio_detail::MixerCore> mCore;
};

// Linear gain of a volume in hundredths of a decibel (-10000 gives 0).
double AudioVolumeToGain(int32_t hundredthsOfDb);

}  // namespace platform
