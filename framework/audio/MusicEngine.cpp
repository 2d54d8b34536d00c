/*
 * Plays music files through the mixer behind a table of C-style functions that share one
 * process-wide engine state. BuiltInBass::Load resets that state and binds the mixer, and Find
 * hands out the functions by name. BASS_StreamCreateFile turns a file into a mixer voice stored
 * under a numeric handle, and the channel calls look the handle up and act on its voice. Each
 * failure that sets a code leaves it for BASS_ErrorGetCode. One recursive mutex guards the whole
 * state.
 */
#include "framework/audio/MusicEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "framework/audio/BassLibrary.h"
#include "framework/audio/OggStream.h"
#include "framework/audio/SoundReaders.h"
#include "framework/audio/SoundSource.h"

namespace audio {
namespace {

constexpr int32_t kErrorHandle = 5;
constexpr int32_t kErrorFileOpen = 2;
constexpr int32_t kErrorFileForm = 41;
constexpr int32_t kErrorNotAvailable = 37;

// Decoded WAV music played as a stream.
class PcmStream final : public platform::AudioStreamSource {
public:
    // Takes over the decoded sound, so it stays in memory as long as the stream does.
    explicit PcmStream(platform::AudioPcm pcm) : mPcm(std::move(pcm)) {}
    int Channels() const override { return mPcm.channels; }
    int Rate() const override { return mPcm.rate; }
    // Returns fewer frames than asked near the end and 0 once the sound is used up.
    size_t Read(int16_t* out, size_t frames) override {
        size_t n = std::min<uint64_t>(frames, mPcm.Frames() - mFrame);
        for (size_t i = 0; i < n * size_t(mPcm.channels); ++i) {
            size_t at = size_t(mFrame) * mPcm.channels + i;
            // 8-bit WAV data is unsigned, so it is centred and scaled: 0 gives -32768, 128 gives 0
            // and 255 gives 32512. 16-bit samples are put together low byte first, whatever the
            // byte order of the machine.
            out[i] = mPcm.bits == 8 ? int16_t((int(mPcm.bytes[at]) - 128) * 256)
                                    : int16_t(uint16_t(mPcm.bytes[at * 2] | (mPcm.bytes[at * 2 + 1] << 8)));
        }
        mFrame += n;
        return n;
    }
    // The position just past the last frame is accepted; the next Read then returns 0.
    bool Seek(uint64_t frame) override {
        if (frame > mPcm.Frames()) return false;
        mFrame = frame;
        return true;
    }

private:
    platform::AudioPcm mPcm;
    uint64_t mFrame = 0;
};

// Volume is a percentage 0..100 and pan runs from -100 to 100. The voice is stopped both when
// paused and when stopped, so the paused flag is what tells the two apart.
struct Channel {
    platform::AudioVoicePtr voice;
    int channels = 2;
    int32_t volume = 100;
    int32_t pan = 0;
    uint32_t flags = 0;
    bool paused = false;
};

struct Engine {
    // Recursive because functions that already hold it call Fail, which locks it again.
    std::recursive_mutex mutex;
    std::shared_ptr<platform::AudioMixer> mixer;
    std::map<uint32_t, Channel> channels;
    uint32_t nextHandle = 1;
    uint32_t bufferLength = 500;
    uint32_t streamVolume = 100;
    uint32_t musicVolume = 100;
    int32_t error = 0;
};

Engine& E() {
    static Engine engine;
    return engine;
}

// Always returns 0, the failure result of the entry points, so callers can record the code and
// return in one expression.
int32_t Fail(int32_t code) {
    std::lock_guard lock(E().mutex);
    E().error = code;
    return 0;
}

// The caller must hold the mutex for as long as it uses the pointer, since another thread could
// erase the channel. A successful lookup also clears the last error.
Channel* Find(uint32_t handle) {
    auto it = E().channels.find(handle);
    if (it == E().channels.end()) {
        E().error = kErrorHandle;
        return nullptr;
    }
    E().error = 0;
    return &it->second;
}

// Combines the channel's percentage with the global stream volume and converts the result to
// hundredths of a decibel. Volume 50 at stream volume 100 gives 50 percent, and 2000 * log10(0.5)
// is about -602; at stream volume 50 it is 25 percent, about -1204. Zero is handled apart because
// its logarithm has no finite value. Pan is scaled to -10000..10000. The voice must not be null.
void Apply(Channel& c) {
    const double percent = c.volume * double(E().streamVolume) / 100.0;
    c.voice->SetVolume(percent <= 0 ? platform::kAudioVolumeSilent
                                    : std::max(platform::kAudioVolumeSilent,
                                               int32_t(std::lround(2000.0 * std::log10(std::min(percent, 100.0) / 100.0)))));
    c.voice->SetPan(c.pan * 100);
}

// Needed after each change of the global stream volume, as voices hold the already combined value.
// The caller holds the mutex.
void ApplyAll() {
    for (auto& [handle, channel] : E().channels) Apply(channel);
}

uint32_t BASS_GetVersion() { return 0x02040000; }

// Keeps the mixer bound by Load and makes one of its own only when there is none.
int32_t BASS_Init(int32_t, uint32_t, uint32_t, void*, const void*) {
    std::lock_guard lock(E().mutex);
    if (!E().mixer) E().mixer = std::make_shared<platform::AudioMixer>();
    return 1;
}

// Drops all channels, so their handles become invalid; the mixer stays bound.
int32_t BASS_Free() {
    std::lock_guard lock(E().mutex);
    E().channels.clear();
    return 1;
}

int32_t BASS_Stop() {
    std::lock_guard lock(E().mutex);
    for (auto& [handle, channel] : E().channels) channel.voice->Stop();
    return 1;
}

int32_t BASS_Start() { return 1; }

// A negative value leaves that volume as it was, and values above 100 are capped. The middle
// argument is ignored.
int32_t BASS_SetGlobalVolumes(int32_t music, int32_t, int32_t stream) {
    std::lock_guard lock(E().mutex);
    if (music >= 0) E().musicVolume = uint32_t(std::min(music, 100));
    if (stream >= 0) E().streamVolume = uint32_t(std::min(stream, 100));
    ApplyAll();
    return 1;
}

// Returns the value as passed, before capping: setting option 5 to 150 stores 100 but returns 150.
// An unknown option changes nothing and returns all bits set.
uint32_t BASS_SetConfig(uint32_t option, uint32_t value) {
    std::lock_guard lock(E().mutex);
    switch (option) {
        case 0: E().bufferLength = value; break;
        case 5: E().streamVolume = std::min<uint32_t>(value, 100); ApplyAll(); break;
        case 6: E().musicVolume = std::min<uint32_t>(value, 100); break;
        default: return uint32_t(-1);
    }
    return value;
}

uint32_t BASS_GetConfig(uint32_t option) {
    std::lock_guard lock(E().mutex);
    switch (option) {
        case 0: return E().bufferLength;
        case 5: return E().streamVolume;
        case 6: return E().musicVolume;
        default: return uint32_t(-1);
    }
}

// Clearing the paused flag makes BASS_ChannelIsActive answer stopped, even for a channel that was
// paused before.
int32_t BASS_ChannelStop(uint32_t handle) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c) return 0;
    c->voice->Stop();
    c->paused = false;
    return 1;
}

// The rewind has to come before Play. Looping is read from the stored flags at each start, so
// flags changed while the channel was silent take effect here.
int32_t BASS_ChannelPlay(uint32_t handle, int32_t restart) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c) return 0;
    if (restart) c->voice->SetPosition(0);
    c->paused = false;
    return c->voice->Play((c->flags & bass::kSampleLoop) != 0) ? 1 : 0;
}

// A channel that is not playing gives 0 and keeps its flag, so pausing twice leaves it paused.
int32_t BASS_ChannelPause(uint32_t handle) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c || !c->voice->IsPlaying()) return 0;
    c->voice->Stop();
    c->paused = true;
    return 1;
}

// Out-of-range values mean "leave unchanged": a frequency of 0 or less, a negative volume, or a
// pan outside -100..100. One attribute can thus be set without knowing the others.
int32_t BASS_ChannelSetAttributes(uint32_t handle, int32_t freq, int32_t volume, int32_t pan) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c) return 0;
    if (freq > 0) c->voice->SetFrequency(uint32_t(freq));
    if (volume >= 0) c->volume = std::min(volume, 100);
    if (pan >= -100 && pan <= 100) c->pan = pan;
    Apply(*c);
    return 1;
}

// Converts bytes to frames by dividing by the channel count times 2: in stereo, byte 176400 is
// frame 44100. A position inside a frame rounds down to its start.
int32_t BASS_ChannelSetPosition(uint32_t handle, uint64_t position) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c) return 0;
    // Stream positions are bytes of the decoded 16-bit data.
    return c->voice->SetPosition(position / (uint64_t(c->channels) * 2)) ? 1 : Fail(kErrorNotAvailable);
}

// Replaces the whole flag word rather than adding to it. A playing voice is given Play again so
// that the new loop choice reaches it at once.
int32_t BASS_ChannelSetFlags(uint32_t handle, uint32_t flags) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c) return 0;
    c->flags = flags;
    if (c->voice->IsPlaying()) c->voice->Play((flags & bass::kSampleLoop) != 0);
    return 1;
}

// An unknown handle reads as stopped, though the error code is still set.
uint32_t BASS_ChannelIsActive(uint32_t handle) {
    std::lock_guard lock(E().mutex);
    Channel* c = Find(handle);
    if (!c) return bass::kActiveStopped;
    if (c->voice->IsPlaying()) return bass::kActivePlaying;
    return c->paused ? bass::kActivePaused : bass::kActiveStopped;
}

uint32_t BASS_MusicLoad(int32_t, const void*, uint64_t, uint32_t, uint32_t, uint32_t) {
    return uint32_t(Fail(kErrorFileForm));
}

// Erasing the entry drops the channel's hold on its voice. The table uses this for both the music
// and the stream free calls, as all handles live in one map.
int32_t BASS_ChannelFree(uint32_t handle) {
    std::lock_guard lock(E().mutex);
    return E().channels.erase(handle) ? 1 : Fail(kErrorHandle);
}

uint32_t BASS_MusicSetAttribute(uint32_t handle, uint32_t, uint32_t) {
    std::lock_guard lock(E().mutex);
    Find(handle);
    return uint32_t(Fail(kErrorNotAvailable));
}

// "Song.WAV" gives "wav", and a name without a dot gives an empty string. The cast to unsigned
// char is needed because tolower is undefined for negative values.
std::string LowerExtension(const std::string& name) {
    std::string ext = name.substr(name.find_last_of('.') == std::string::npos ? name.size() : name.find_last_of('.') + 1);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

// Only file names are accepted, not memory blocks. WAV is decoded whole here, while any other
// extension, or none, is tried as Ogg Vorbis. Returns 0 on failure, with the code telling a file
// that did not open from one that could not be read as music.
uint32_t BASS_StreamCreateFile(int32_t mem, const void* file, uint64_t, uint64_t, uint32_t flags) {
    if (mem || !file) return uint32_t(Fail(kErrorNotAvailable));
    const std::string name(static_cast<const char*>(file));
    std::shared_ptr<platform::AudioStreamSource> source;
    const std::string ext = LowerExtension(name);
    if (ext == "wav") {
        auto in = SoundFileSource::Open(name);
        if (!in) return uint32_t(Fail(kErrorFileOpen));
        platform::AudioPcm pcm;
        if (ReadWav(*in, pcm, GetFileWriteTime)) source = std::make_shared<PcmStream>(std::move(pcm));
    } else {
        auto in = SoundFileSource::Open(name);
        if (!in) return uint32_t(Fail(kErrorFileOpen));
        source = OpenOggStream(std::move(in));
    }
    if (!source) return uint32_t(Fail(kErrorFileForm));
    // Locked only now, so that opening and decoding a file does not hold up calls on other
    // channels.
    std::lock_guard lock(E().mutex);
    if (!E().mixer) E().mixer = std::make_shared<platform::AudioMixer>();
    Channel channel;
    channel.channels = source->Channels();
    channel.flags = flags;
    channel.voice = E().mixer->CreateStreamVoice(source);
    // Must come before Apply, which uses the voice unchecked.
    if (!channel.voice) return uint32_t(Fail(kErrorFileForm));
    Apply(channel);
    uint32_t handle = E().nextHandle++;
    // 0 means failure to the caller, so it is skipped when the counter wraps round.
    if (handle == 0) handle = E().nextHandle++;
    E().channels[handle] = std::move(channel);
    E().error = 0;
    return handle;
}

int32_t BASS_ErrorGetCode() {
    std::lock_guard lock(E().mutex);
    return E().error;
}

uint32_t NotAvailable() { return uint32_t(Fail(kErrorNotAvailable)); }

// Erases the signature so that all functions fit one table; a caller must cast back to the right
// type before calling.
template <typename F>
MusicEntryPoint Entry(F f) {
    return reinterpret_cast<MusicEntryPoint>(f);
}

class BuiltInBass final : public MusicLibrary {
public:
    explicit BuiltInBass(std::shared_ptr<platform::AudioMixer> mixer) : mMixer(std::move(mixer)) {}
    // Each load starts afresh: channels go before the mixer is replaced and volumes return to 100.
    // The handle counter is not reset, so a handle from before the load does not soon match a new
    // channel.
    bool Load() override {
        std::lock_guard lock(E().mutex);
        E().channels.clear();
        E().mixer = mMixer ? mMixer : std::make_shared<platform::AudioMixer>();
        E().bufferLength = 500;
        E().streamVolume = E().musicVolume = 100;
        E().error = 0;
        return true;
    }
    // A name gives one of three results: a working function, the shared stub for known names that
    // are not supported, or null for an unknown name. Names are matched exactly and without
    // decoration.
    MusicEntryPoint Find(const std::string& name) override {
        static const std::map<std::string, MusicEntryPoint> table = {
            {"BASS_GetVersion", Entry(&BASS_GetVersion)},
            {"BASS_Init", Entry(&BASS_Init)},
            {"BASS_Free", Entry(&BASS_Free)},
            {"BASS_Stop", Entry(&BASS_Stop)},
            {"BASS_Start", Entry(&BASS_Start)},
            {"BASS_SetGlobalVolumes", Entry(&BASS_SetGlobalVolumes)},
            {"BASS_SetConfig", Entry(&BASS_SetConfig)},
            {"BASS_GetConfig", Entry(&BASS_GetConfig)},
            {"BASS_ChannelStop", Entry(&BASS_ChannelStop)},
            {"BASS_ChannelPlay", Entry(&BASS_ChannelPlay)},
            {"BASS_ChannelPause", Entry(&BASS_ChannelPause)},
            {"BASS_ChannelSetAttributes", Entry(&BASS_ChannelSetAttributes)},
            {"BASS_ChannelSetPosition", Entry(&BASS_ChannelSetPosition)},
            {"BASS_ChannelSetFlags", Entry(&BASS_ChannelSetFlags)},
            {"BASS_ChannelIsActive", Entry(&BASS_ChannelIsActive)},
            {"BASS_MusicLoad", Entry(&BASS_MusicLoad)},
            {"BASS_MusicFree", Entry(&BASS_ChannelFree)},
            {"BASS_MusicSetAttribute", Entry(&BASS_MusicSetAttribute)},
            {"BASS_StreamCreateFile", Entry(&BASS_StreamCreateFile)},
            {"BASS_StreamFree", Entry(&BASS_ChannelFree)},
            {"BASS_ErrorGetCode", Entry(&BASS_ErrorGetCode)},
        };
        static const char* const notAvailable[] = {
            "BASS_GetVolume", "BASS_GetInfo", "BASS_ChannelGetAttributes", "BASS_ChannelGetPosition",
            "BASS_ChannelSlideAttributes", "BASS_ChannelIsSliding", "BASS_ChannelGetLevel",
            "BASS_ChannelSetSync", "BASS_ChannelRemoveSync", "BASS_ChannelGetData", "BASS_FXSetParameters",
            "BASS_FXGetParameters", "BASS_ChannelSetFX", "BASS_ChannelRemoveFX", "BASS_MusicGetAttribute",
            "BASS_MusicGetOrders", "BASS_MusicGetOrderPosition", "BASS_SampleLoad", "BASS_SampleFree",
            "BASS_SampleSetInfo", "BASS_SampleGetInfo", "BASS_SampleGetChannel", "BASS_SampleStop",
        };
        if (auto it = table.find(name); it != table.end()) return it->second;
        for (const char* n : notAvailable)
            if (name == n) return Entry(&NotAvailable);
        return nullptr;
    }

private:
    std::shared_ptr<platform::AudioMixer> mMixer;
};

}  // namespace

// Only stores the mixer; the shared engine state changes when Load is called.
std::shared_ptr<MusicLibrary> BuiltInBassLibrary(std::shared_ptr<platform::AudioMixer> mixer) {
    return std::make_shared<BuiltInBass>(std::move(mixer));
}

}  // namespace audio
