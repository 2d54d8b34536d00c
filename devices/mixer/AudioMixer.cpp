/*
 * Mixes PCM and stream voices into one stereo output by linear interpolation between neighbouring
 * frames. AudioVoice methods change a VoiceState, and Mix walks the playing states, adds each into
 * a float accumulator and clamps the sum once at the end. The mixer and its voices share a
 * MixerCore, whose single mutex guards the states and the voice list. Mix holds that mutex
 * throughout, so a setter waits for the current block, and a stream source must not call back into
 * a voice while it is read.
 */
#include "devices/mixer/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform {

namespace audio_detail {

// One whole frame in 32.32 fixed point.
constexpr uint64_t kOne = uint64_t(1) << 32;
constexpr size_t kStreamChunk = 1024;

struct VoiceState {
    AudioPcmPtr pcm;
    // A voice has either pcm or stream set, and a non-null stream is what selects the stream path.
    std::shared_ptr<AudioStreamSource> stream;
    bool playing = false;
    bool looping = false;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 44100;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    // PCM: frame position in 32.32 fixed point.
    uint64_t position = 0;
    uint64_t loopStart = 0;
    // Stream: the two frames interpolated between, the fraction between them, and what has
    // been decoded but not yet used.
    bool primed = false;
    float current[2] = {0, 0};
    float next[2] = {0, 0};
    uint32_t fraction = 0;
    // Counts frames handed out by NextStreamFrame, which runs ahead of what is heard.
    uint64_t streamFrame = 0;
    std::vector<int16_t> chunk;
    size_t chunkUsed = 0;
    size_t chunkFrames = 0;
};

struct MixerCore {
    std::mutex mutex;
    // These pointers own nothing. An AudioVoice keeps its state alive and takes the entry out
    // before the state is freed.
    std::vector<VoiceState*> voices;
    double masterGain = 1.0;
    std::vector<float> accumulator;
};

namespace {

// Must run after a change of volume or pan, since mixing reads just the cached gains. Pan only
// lowers the far side: a pan of 2000 cuts the left to a tenth and leaves the right alone, and
// 10000 silences the left.
void UpdateGains(VoiceState& v) {
    double volume = AudioVolumeToGain(v.volume);
    v.gainLeft = float(volume * (v.pan > 0 ? AudioVolumeToGain(-v.pan) : 1.0));
    v.gainRight = float(volume * (v.pan < 0 ? AudioVolumeToGain(v.pan) : 1.0));
}

// Mono data gives the same sample for both channels. Unsigned 8-bit samples are centred and scaled
// to the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
float PcmSample(const AudioPcm& pcm, uint64_t frame, int channel) {
    size_t index = size_t(frame) * pcm.channels + (pcm.channels == 2 ? channel : 0);
    if (pcm.bits == 8) return float((int(pcm.bytes[index]) - 128) * 256);
    const uint8_t* p = &pcm.bytes[index * 2];
    return float(int16_t(uint16_t(p[0] | (p[1] << 8))));
}

// Source frames per output frame in 32.32 fixed point. At an output rate of 44100, 22050 Hz gives
// 0x80000000, half a frame. The 64-bit shift has ample room for the 100000 Hz maximum.
uint64_t Step(const VoiceState& v) { return (uint64_t(v.frequency) << 32) / AudioMixer::kRate; }

void MixPcm(VoiceState& v, float* out, size_t frames) {
    const AudioPcm& pcm = *v.pcm;
    const uint64_t total = pcm.Frames();
    const uint64_t step = Step(v);
    for (size_t f = 0; f < frames; ++f) {
        uint64_t frame = v.position >> 32;
        if (frame >= total) {
            if (!v.looping || v.loopStart >= total) {
                v.playing = false;
                // Running off the end rewinds, so the next Play starts from the beginning, unlike
                // Stop, which keeps the place.
                v.position = 0;
                return;
            }
            uint64_t loopLength = total - v.loopStart;
            // With 100 frames and a loop start of 20, frame 103 wraps to 23. The modulo handles
            // steps longer than the loop, and the fraction is carried over so the pitch stays
            // even.
            frame = v.loopStart + (frame - total) % loopLength;
            v.position = (frame << 32) | (v.position & 0xFFFFFFFFu);
        }
        uint64_t after = frame + 1;
        bool haveAfter = after < total;
        if (!haveAfter && v.looping) {
            // The last frame blends into the loop start, so the seam is interpolated like any
            // other pair. Without looping, the last frame is held.
            after = v.loopStart;
            haveAfter = true;
        }
        float t = float(v.position & 0xFFFFFFFFu) / float(kOne);
        for (int c = 0; c < 2; ++c) {
            float a = PcmSample(pcm, frame, c);
            float b = haveAfter ? PcmSample(pcm, after, c) : a;
            out[f * 2 + c] += (a + (b - a) * t) * (c == 0 ? v.gainLeft : v.gainRight);
        }
        v.position += step;
    }
}

bool NextStreamFrame(VoiceState& v, float frame[2]) {
    if (v.chunkUsed >= v.chunkFrames) {
        // Sized for stereo, so a mono stream fills half of it.
        v.chunk.resize(kStreamChunk * 2);
        v.chunkUsed = 0;
        v.chunkFrames = v.stream->Read(v.chunk.data(), kStreamChunk);
        // An empty read means the end. A looping voice rewinds and tries once more; if that also
        // yields nothing, the call returns false, so an empty stream cannot spin here forever.
        if (v.chunkFrames == 0 && v.looping && v.stream->Seek(0)) {
            v.streamFrame = 0;
            v.chunkFrames = v.stream->Read(v.chunk.data(), kStreamChunk);
        }
        v.chunkFrames = std::min(v.chunkFrames, kStreamChunk);
        if (v.chunkFrames == 0) return false;
    }
    const int channels = v.stream->Channels() == 2 ? 2 : 1;
    const int16_t* s = &v.chunk[v.chunkUsed * channels];
    frame[0] = float(s[0]);
    // For mono this is s[0] again, which puts the sample on both sides.
    frame[1] = float(s[channels - 1]);
    ++v.chunkUsed;
    ++v.streamFrame;
    return true;
}

// Buffered frames belong to the old position, so they are dropped after a seek. The next mix
// primes the voice again from the source.
void ResetStream(VoiceState& v) {
    v.primed = false;
    v.fraction = 0;
    v.chunkUsed = v.chunkFrames = 0;
}

void MixStream(VoiceState& v, float* out, size_t frames) {
    if (v.stream->Channels() < 1 || v.stream->Channels() > 2) {
        v.playing = false;
        return;
    }
    if (!v.primed) {
        if (!NextStreamFrame(v, v.current)) {
            v.playing = false;
            return;
        }
        // A stream with one frame has nothing to blend towards, so that frame is used twice.
        if (!NextStreamFrame(v, v.next)) std::copy(v.current, v.current + 2, v.next);
        v.primed = true;
    }
    const uint64_t step = Step(v);
    for (size_t f = 0; f < frames; ++f) {
        float t = float(v.fraction) / float(kOne);
        out[f * 2] += (v.current[0] + (v.next[0] - v.current[0]) * t) * v.gainLeft;
        out[f * 2 + 1] += (v.current[1] + (v.next[1] - v.current[1]) * t) * v.gainRight;
        // The carry above 32 bits is the number of whole frames to move on. A fraction of
        // 0x80000000 plus a step of 0xC0000000 moves one frame and leaves 0x40000000.
        uint64_t advanced = v.fraction + step;
        v.fraction = uint32_t(advanced & 0xFFFFFFFFu);
        for (uint64_t n = advanced >> 32; n > 0; --n) {
            std::copy(v.next, v.next + 2, v.current);
            if (!NextStreamFrame(v, v.next)) {
                v.playing = false;
                ResetStream(v);
                return;
            }
        }
    }
}

}  // namespace
}  // namespace audio_detail

using audio_detail::MixerCore;
using audio_detail::VoiceState;

bool AudioPcm::IsValid() const {
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) &&
           rate >= int(kAudioMinFrequency) && rate <= int(kAudioMaxFrequency) && Frames() > 0;
}

double AudioVolumeToGain(int32_t hundredthsOfDb) {
    if (hundredthsOfDb <= kAudioVolumeSilent) return 0.0;
    if (hundredthsOfDb >= 0) return 1.0;
    // 2000 hundredths are 20 decibels, a factor of ten in amplitude: -2000 gives 0.1. The silent
    // limit is cut to exactly 0 above instead of a tiny gain.
    return std::pow(10.0, hundredthsOfDb / 2000.0);
}

AudioVoice::AudioVoice(std::shared_ptr<MixerCore> core, std::shared_ptr<VoiceState> state)
    : mCore(std::move(core)), mState(std::move(state)) {}

// Waits for a running Mix, then removes the raw pointer before mState is released. Holding mCore
// by shared pointer lets a voice outlive its mixer.
AudioVoice::~AudioVoice() {
    std::lock_guard lock(mCore->mutex);
    auto& voices = mCore->voices;
    voices.erase(std::remove(voices.begin(), voices.end(), mState.get()), voices.end());
}

bool AudioVoice::Play(bool looping) {
    std::lock_guard lock(mCore->mutex);
    mState->looping = looping;
    mState->playing = true;
    return true;
}

void AudioVoice::Stop() {
    std::lock_guard lock(mCore->mutex);
    mState->playing = false;
}

bool AudioVoice::IsPlaying() const {
    std::lock_guard lock(mCore->mutex);
    return mState->playing;
}

bool AudioVoice::IsLooping() const {
    std::lock_guard lock(mCore->mutex);
    return mState->looping;
}

bool AudioVoice::SetPosition(uint64_t position) {
    std::lock_guard lock(mCore->mutex);
    VoiceState& v = *mState;
    if (v.stream) {
        // A refused seek leaves the buffered frames and the position as they were.
        if (!v.stream->Seek(position)) return false;
        audio_detail::ResetStream(v);
        v.streamFrame = position;
        return true;
    }
    // Bytes are rounded down to a whole frame: with 4-byte frames, 10 becomes frame 2. The exact
    // end is accepted, and the next mix then wraps or stops there.
    uint64_t frame = position / v.pcm->BlockAlign();
    if (frame > v.pcm->Frames()) return false;
    v.position = frame << 32;
    return true;
}

uint64_t AudioVoice::Position() const {
    std::lock_guard lock(mCore->mutex);
    const VoiceState& v = *mState;
    if (v.stream) return v.primed ? v.streamFrame - 2 : v.streamFrame;
    return (v.position >> 32) * v.pcm->BlockAlign();
}

bool AudioVoice::SetLoopStart(uint64_t frame) {
    std::lock_guard lock(mCore->mutex);
    // Stream voices are refused. A start below the frame count keeps the loop at least one frame
    // long, so the modulo in MixPcm never divides by 0.
    if (!mState->pcm || frame >= mState->pcm->Frames()) return false;
    mState->loopStart = frame;
    return true;
}

bool AudioVoice::SetVolume(int32_t hundredthsOfDb) {
    if (hundredthsOfDb > 0 || hundredthsOfDb < kAudioVolumeSilent) return false;
    std::lock_guard lock(mCore->mutex);
    mState->volume = hundredthsOfDb;
    audio_detail::UpdateGains(*mState);
    return true;
}

int32_t AudioVoice::Volume() const {
    std::lock_guard lock(mCore->mutex);
    return mState->volume;
}

bool AudioVoice::SetPan(int32_t pan) {
    if (pan < kAudioPanLeft || pan > kAudioPanRight) return false;
    std::lock_guard lock(mCore->mutex);
    mState->pan = pan;
    audio_detail::UpdateGains(*mState);
    return true;
}

int32_t AudioVoice::Pan() const {
    std::lock_guard lock(mCore->mutex);
    return mState->pan;
}

bool AudioVoice::SetFrequency(uint32_t hz) {
    if (hz < kAudioMinFrequency || hz > kAudioMaxFrequency) return false;
    std::lock_guard lock(mCore->mutex);
    // The position is kept; the new rate takes effect from the next Mix, which computes its step
    // afresh.
    mState->frequency = hz;
    return true;
}

uint32_t AudioVoice::Frequency() const {
    std::lock_guard lock(mCore->mutex);
    return mState->frequency;
}

// Needs no lock, because pcm is set before the voice is handed out and is not replaced afterwards.
AudioPcmPtr AudioVoice::Data() const { return mState->pcm; }

AudioMixer::AudioMixer() : mCore(std::make_shared<MixerCore>()) {}
AudioMixer::~AudioMixer() = default;

AudioVoicePtr AudioMixer::CreateVoice(AudioPcmPtr data) {
    if (!data || !data->IsValid()) return nullptr;
    auto state = std::make_shared<VoiceState>();
    // The rate is read before data is moved from.
    state->frequency = uint32_t(data->rate);
    state->pcm = std::move(data);
    // The voice is declared before the lock, so if push_back throws, the mutex is released before
    // the voice's destructor takes it again.
    AudioVoicePtr voice(new AudioVoice(mCore, state));
    std::lock_guard lock(mCore->mutex);
    mCore->voices.push_back(state.get());
    return voice;
}

AudioVoicePtr AudioMixer::CreateStreamVoice(std::shared_ptr<AudioStreamSource> source) {
    if (!source || source->Rate() < int(kAudioMinFrequency) || source->Rate() > int(kAudioMaxFrequency) ||
        source->Channels() < 1 || source->Channels() > 2)
        return nullptr;
    auto state = std::make_shared<VoiceState>();
    state->frequency = uint32_t(source->Rate());
    state->stream = std::move(source);
    AudioVoicePtr voice(new AudioVoice(mCore, state));
    std::lock_guard lock(mCore->mutex);
    mCore->voices.push_back(state.get());
    return voice;
}

void AudioMixer::SetMasterGain(double gain) {
    std::lock_guard lock(mCore->mutex);
    mCore->masterGain = std::clamp(gain, 0.0, 1.0);
}

double AudioMixer::MasterGain() const {
    std::lock_guard lock(mCore->mutex);
    return mCore->masterGain;
}

void AudioMixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(mCore->mutex);
    auto& acc = mCore->accumulator;
    // Starts from silence, so with nothing playing the output is all zeros.
    acc.assign(frames * 2, 0.0f);
    for (VoiceState* v : mCore->voices) {
        if (!v->playing) continue;
        if (v->stream)
            audio_detail::MixStream(*v, acc.data(), frames);
        else
            audio_detail::MixPcm(*v, acc.data(), frames);
    }
    const float master = float(mCore->masterGain);
    // Clamping comes after the sum: two voices at 30000 add up to 60000 and leave as 32767 instead
    // of wrapping negative, while a lower master gain can still bring such a sum into range.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = int16_t(std::clamp(std::lround(acc[i] * master), -32768L, 32767L));
}

}  // namespace platform
