/*
 * Implements the FSOUND and FMUSIC entry points on top of the platform's audio mixer, so that
 * callers can look them up by name as in a library. A sample is decoded or allocated into PCM data
 * and registered, and its address serves as the handle. Playing it creates a mixer voice that is
 * stored under a channel number, and the channel calls then act on that voice. All state sits in
 * one Engine object guarded by its mutex. Load resets that state, and FSOUND_Init has to follow
 * before a sound can be played. Streams and modules are refused.
 */
#include "framework/audio/FmodEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "framework/audio/FmodLibrary.h"
#include "framework/audio/SoundReaders.h"
#include "framework/audio/SoundSource.h"

namespace audio::fmod {

// A sample: its PCM, shared with the voices playing it. A lock on data a voice still plays
// works on a copy (the mixer thread reads the old one).
struct Sample {
    std::shared_ptr<platform::AudioPcm> pcm;
    // The loop mode a new channel starts with; FSOUND_SetLoopMode changes the channel and not
    // this.
    uint32_t loopMode = kLoopOff;
    // In frames; 0 loops the whole sample.
    uint64_t loopStart = 0;
    int32_t volume = 100;
    // From 0 for left to 255 for right, with 128 in the middle.
    int32_t pan = 128;
    int32_t priority = 0;
    // Between FSOUND_Sample_Lock and FSOUND_Sample_Unlock someone is writing it.
    bool locked = false;
};

}  // namespace audio::fmod

namespace audio {
namespace {

using fmod::Bool;
using fmod::Sample;

constexpr Bool kTrue = 1;
constexpr Bool kFalse = 0;
constexpr int32_t kMaxChannelCount = 1024;
// An allocated sample is capped well below what the 32-bit sizes allow.
constexpr uint64_t kMaxSampleBytes = uint64_t(1) << 30;

// A sound started on a numbered channel. The entry stays after the sound has run out, until it is
// stopped, replaced or loses its sample.
struct Channel {
    platform::AudioVoicePtr voice;
    // Used to find the channels of a sample that is being freed; the voice was given the PCM
    // itself.
    Sample* sample = nullptr;
    // Remembered so that a resumed voice plays on with the same loop mode.
    bool looping = false;
    // Tells a paused voice from a finished one, as neither of them is playing.
    bool paused = false;
};

struct Engine {
    std::recursive_mutex mutex;
    std::shared_ptr<platform::AudioMixer> mixer;
    // Keyed by the address handed out as the handle, and the owner of the sample.
    std::map<Sample*, std::unique_ptr<Sample>> samples;
    std::map<int32_t, Channel> channels;
    bool initialised = false;
    int32_t maxChannels = 0;
    int32_t bufferMilliseconds = 200;
};

// One engine for the whole process, made at first use, so all BuiltInFmod objects share its
// samples and channels.
Engine& E() {
    static Engine engine;
    return engine;
}

// Handles are checked: a freed or foreign sample is refused, never followed.
Sample* Find(Sample* sample) {
    // Looks the address up without reading through it. The caller holds the mutex while it uses
    // the result.
    auto it = E().samples.find(sample);
    return it == E().samples.end() ? nullptr : it->second.get();
}

Channel* FindChannel(int32_t channel) {
    auto it = E().channels.find(channel);
    return it == E().channels.end() ? nullptr : &it->second;
}

// Turns a linear percentage into hundredths of a decibel: 100 gives 0, 50 gives -602 and 10 gives
// -2000. Values above 100 count as 100, and zero or less is silence, for which the logarithm has
// no value.
int32_t PercentToHundredthsOfDb(int32_t percent) {
    if (percent <= 0) return platform::kAudioVolumeSilent;
    const double db = 2000.0 * std::log10(std::min(percent, 100) / 100.0);
    return std::max(platform::kAudioVolumeSilent, int32_t(std::lround(db)));
}

// Maps 0..255 to -10000..10000 with 128 at 0. There are 128 steps to the left but 127 to the
// right, so each side has its own divisor and both ends are reached exactly: 64 gives -5000, 255
// gives 10000.
int32_t PanToMixer(int32_t pan) {
    pan = std::clamp(pan, 0, 255);
    return pan <= 128 ? (pan - 128) * 10000 / 128 : (pan - 128) * 10000 / 127;
}

// Built from the PCM at each call, so the format bits cannot disagree with the data.
uint32_t ModeOf(const Sample& s) {
    return (s.pcm->channels == 1 ? fmod::kMono : fmod::kStereo) | (s.pcm->bits == 8 ? fmod::kBits8 : fmod::kBits16) |
           s.loopMode;
}

Sample* Register(std::unique_ptr<Sample> sample) {
    // The address is taken before the move, which leaves the parameter empty.
    Sample* raw = sample.get();
    std::lock_guard lock(E().mutex);
    E().samples.emplace(raw, std::move(sample));
    return raw;
}

Bool FSOUND_SetBufferSize(int32_t milliseconds) {
    // Both ends, 25 and 2000, are accepted.
    if (milliseconds < 25 || milliseconds > 2000) return kFalse;
    std::lock_guard lock(E().mutex);
    E().bufferMilliseconds = milliseconds;
    return kTrue;
}

// No window is needed here, but success lets a caller's start-up go on.
Bool FSOUND_SetHWND(void*) { return kTrue; }

Bool FSOUND_Init(int32_t mixRate, int32_t maxChannels, uint32_t) {
    if (mixRate <= 0 || maxChannels < 1 || maxChannels > kMaxChannelCount) return kFalse;
    std::lock_guard lock(E().mutex);
    // Keeps a mixer set by Load; a second call changes the channel limit without cutting off
    // sounds.
    if (!E().mixer) E().mixer = std::make_shared<platform::AudioMixer>();
    E().initialised = true;
    E().maxChannels = maxChannels;
    return kTrue;
}

// All handles become invalid, and later calls with them are refused by Find. The mixer is kept for
// another FSOUND_Init.
void FSOUND_Close() {
    std::lock_guard lock(E().mutex);
    E().channels.clear();
    E().samples.clear();
    E().initialised = false;
    E().maxChannels = 0;
}

std::string LowerExtension(const std::string& name) {
    // Searching for dots and separators together finds whichever comes last: "Tune.OGG" gives
    // "ogg", but "a.b/tune" gives nothing, as its dot belongs to the folder.
    const size_t dot = name.find_last_of("./\\");
    if (dot == std::string::npos || name[dot] != '.') return "";
    std::string ext = name.substr(dot + 1);
    // Without the cast a negative char would be outside what tolower accepts.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Decodes by extension; another name is told by its first bytes: RIFF is WAV, OggS is Ogg
// Vorbis, anything else is tried as MP3.
bool DecodeFile(const std::string& name, platform::AudioPcm& pcm) {
    auto source = SoundFileSource::Open(name);
    if (!source) return false;
    std::string kind = LowerExtension(name);
    if (kind != "wav" && kind != "ogg" && kind != "mp3") {
        char magic[4] = {};
        const bool haveMagic = source->Read(magic, 4) == 4;
        // The readers need the file from its start, so the peeked bytes are given back. A file
        // shorter than four bytes ends up as MP3.
        if (!source->Seek(0)) return false;
        kind = haveMagic && std::memcmp(magic, "RIFF", 4) == 0   ? "wav"
               : haveMagic && std::memcmp(magic, "OggS", 4) == 0 ? "ogg"
                                                                 : "mp3";
    }
    if (kind == "wav") return ReadWav(*source, pcm, GetFileWriteTime);
    if (kind == "ogg") return ReadOgg(std::move(source), pcm);
    return ReadMp3(std::move(source), pcm);
}

// Only the normal-loop bit of the mode is used; channels and bits come from the file. Decoding
// happens before Register takes the mutex, so other calls are not held up by it.
Sample* FSOUND_Sample_Load(int32_t, const char* name, uint32_t mode, int32_t) {
    if (!name) return nullptr;
    platform::AudioPcm pcm;
    if (!DecodeFile(name, pcm)) return nullptr;
    auto sample = std::make_unique<Sample>();
    sample->pcm = std::make_shared<platform::AudioPcm>(std::move(pcm));
    sample->loopMode = (mode & fmod::kLoopNormal) ? fmod::kLoopNormal : fmod::kLoopOff;
    return Register(std::move(sample));
}

Sample* FSOUND_Sample_Alloc(int32_t, int32_t length, uint32_t mode, int32_t frequency, int32_t volume, int32_t pan,
                            int32_t priority) {
    // The length counts frames, not bytes.
    if (length <= 0 || frequency < int32_t(platform::kAudioMinFrequency) ||
        frequency > int32_t(platform::kAudioMaxFrequency))
        return nullptr;
    auto pcm = std::make_shared<platform::AudioPcm>();
    // Mono and 16-bit are what a mode without the stereo and 8-bit flags gives.
    pcm->channels = (mode & fmod::kStereo) ? 2 : 1;
    pcm->bits = (mode & fmod::kBits8) ? 8 : 16;
    pcm->rate = frequency;
    // Multiplied in 64 bits so that the size check below sees the true product.
    const uint64_t bytes = uint64_t(length) * uint64_t(pcm->BlockAlign());
    if (bytes > kMaxSampleBytes) return nullptr;
    // Silence: 8-bit samples are unsigned.
    pcm->bytes.assign(size_t(bytes), pcm->bits == 8 ? 0x80 : 0);
    auto sample = std::make_unique<Sample>();
    sample->pcm = std::move(pcm);
    sample->loopMode = (mode & fmod::kLoopNormal) ? fmod::kLoopNormal : fmod::kLoopOff;
    sample->volume = volume;
    sample->pan = pan;
    sample->priority = priority;
    return Register(std::move(sample));
}

void FSOUND_Sample_Free(Sample* sample) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    if (!s) return;
    // Channels playing it stop, as they would lose their data.
    for (auto it = E().channels.begin(); it != E().channels.end();) {
        if (it->second.sample == s)
            it = E().channels.erase(it);
        else
            ++it;
    }
    // Erased after the channels, since this destroys the object that s points to.
    E().samples.erase(sample);
}

Bool FSOUND_Sample_Lock(Sample* sample, int32_t offset, int32_t length, void** part1, void** part2,
                        uint32_t* length1, uint32_t* length2) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    // An offset equal to the data size is allowed and gives a length of 0.
    if (!s || !part1 || !length1 || offset < 0 || length < 0 || size_t(offset) > s->pcm->bytes.size()) return kFalse;
    // The copy has to be made before the address is handed out, or the caller would write into the
    // data a voice is reading.
    if (s->pcm.use_count() > 1) s->pcm = std::make_shared<platform::AudioPcm>(*s->pcm);
    s->locked = true;
    *part1 = s->pcm->bytes.data() + offset;
    *length1 = uint32_t(std::min<size_t>(size_t(length), s->pcm->bytes.size() - size_t(offset)));
    // The data is one block, so the second part is always empty. The first is cut at the end of
    // the data: offset 900 and length 200 in a sample of 1000 bytes give 100.
    if (part2) *part2 = nullptr;
    if (length2) *length2 = 0;
    return kTrue;
}

// The caller wrote straight into the PCM, so nothing is copied back; clearing the flag lets the
// sample be played again.
Bool FSOUND_Sample_Unlock(Sample* sample, void*, void*, uint32_t, uint32_t) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    if (!s) return kFalse;
    s->locked = false;
    return kTrue;
}

Bool FSOUND_Sample_SetLoopPoints(Sample* sample, int32_t loopStart, int32_t loopLength) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    // The mixer loops to the end of the data: the loop has to reach it.
    if (!s || loopStart < 0 || loopLength <= 0 || uint64_t(loopStart) + uint64_t(loopLength) != s->pcm->Frames())
        return kFalse;
    // Read when a voice is created, so sounds already playing keep their old loop start.
    s->loopStart = uint64_t(loopStart);
    return kTrue;
}

// In frames, so callers multiply by the frame size to get bytes. An unknown handle gives 0.
uint32_t FSOUND_Sample_GetLength(Sample* sample) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    return s ? uint32_t(s->pcm->Frames()) : 0;
}

Bool FSOUND_Sample_GetDefaults(Sample* sample, int32_t* frequency, int32_t* volume, int32_t* pan, int32_t* priority) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    if (!s) return kFalse;
    // Each value is optional; a null pointer skips it.
    if (frequency) *frequency = s->pcm->rate;
    if (volume) *volume = s->volume;
    if (pan) *pan = s->pan;
    if (priority) *priority = s->priority;
    return kTrue;
}

uint32_t FSOUND_Sample_GetMode(Sample* sample) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    return s ? ModeOf(*s) : 0;
}

// A channel is stored only after its voice was created, so the voice can be used without a test.
bool ChannelBusy(int32_t channel) {
    const Channel* c = FindChannel(channel);
    return c && (c->paused || c->voice->IsPlaying());
}

int32_t FSOUND_PlaySound(int32_t channel, Sample* sample) {
    std::lock_guard lock(E().mutex);
    Sample* s = Find(sample);
    // A locked sample is refused because its data may be half written.
    if (!E().initialised || !s || s->locked) return -1;
    // Takes the lowest channel that is not busy. When all are busy the search ends at maxChannels,
    // which the range check below turns into -1.
    if (channel == fmod::kFreeChannel) {
        channel = 0;
        while (channel < E().maxChannels && ChannelBusy(channel)) ++channel;
    }
    if (channel < 0 || channel >= E().maxChannels) return -1;
    // Built apart from the table, so if no voice can be made the sound already on the channel
    // plays on.
    Channel c;
    c.voice = E().mixer->CreateVoice(s->pcm);
    c.sample = s;
    if (!c.voice) return -1;
    if (s->loopStart > 0) c.voice->SetLoopStart(s->loopStart);
    c.voice->SetVolume(PercentToHundredthsOfDb(s->volume));
    c.voice->SetPan(PanToMixer(s->pan));
    c.looping = s->loopMode == fmod::kLoopNormal;
    c.voice->Play(c.looping);
    // Replaces whatever the channel held, a paused sound included.
    E().channels[channel] = std::move(c);
    return channel;
}

Bool FSOUND_StopSound(int32_t channel) {
    std::lock_guard lock(E().mutex);
    // Erasing drops the voice, so later calls on this channel fail until a new sound is played
    // there.
    return E().channels.erase(channel) ? kTrue : kFalse;
}

Bool FSOUND_SetVolume(int32_t channel, int32_t volume) {
    std::lock_guard lock(E().mutex);
    Channel* c = FindChannel(channel);
    if (!c) return kFalse;
    // Changes this voice only; the sample's own volume still applies to the next sound started
    // from it.
    c->voice->SetVolume(PercentToHundredthsOfDb(volume));
    return kTrue;
}

Bool FSOUND_SetPaused(int32_t channel, Bool paused) {
    std::lock_guard lock(E().mutex);
    Channel* c = FindChannel(channel);
    if (!c) return kFalse;
    // Pausing a finished sound, or one already paused, changes nothing but still succeeds.
    if (paused && c->voice->IsPlaying()) {
        c->voice->Stop();
        c->paused = true;
    } else if (!paused && c->paused) {
        c->voice->Play(c->looping);
        c->paused = false;
    }
    return kTrue;
}

Bool FSOUND_SetLoopMode(int32_t channel, uint32_t mode) {
    std::lock_guard lock(E().mutex);
    Channel* c = FindChannel(channel);
    if (!c) return kFalse;
    c->looping = (mode & fmod::kLoopNormal) != 0;
    // A playing voice is given the new mode by another Play call. A paused one is not woken; it
    // gets the mode when it is resumed.
    if (c->voice->IsPlaying()) c->voice->Play(c->looping);
    return kTrue;
}

// A paused channel still holds its sound: it counts as playing.
Bool FSOUND_IsPlaying(int32_t channel) {
    std::lock_guard lock(E().mutex);
    return ChannelBusy(channel) ? kTrue : kFalse;
}

// Streams cannot be opened, so no caller ever holds a stream handle from here.
fmod::Stream* FSOUND_Stream_OpenFile(const char*, uint32_t, int32_t) { return nullptr; }
Bool FSOUND_Stream_Close(fmod::Stream*) { return kFalse; }
int32_t FSOUND_Stream_Play(int32_t, fmod::Stream*) { return -1; }

// With no module ever loaded, FModMusicInterface::LoadMusic returns false on this engine and its
// songs are all samples.
fmod::Module* FMUSIC_LoadSong(const char*) { return nullptr; }
// Stands in for playing, stopping and asking whether a module plays, which share this signature;
// as an answer, kFalse means not playing.
Bool FMUSIC_ModuleOp(fmod::Module*) { return kFalse; }
Bool FMUSIC_ModuleSetBool(fmod::Module*, Bool) { return kFalse; }
Bool FMUSIC_ModuleSetInt(fmod::Module*, int32_t) { return kFalse; }

// Gives all functions one pointer type for the table. A caller must cast back to the exact
// signature before calling.
template <typename F>
MusicEntryPoint Entry(F f) {
    return reinterpret_cast<MusicEntryPoint>(f);
}

// Holds no sound state of its own, only the mixer to use; the rest is in the shared Engine.
class BuiltInFmod final : public MusicLibrary {
public:
    explicit BuiltInFmod(std::shared_ptr<platform::AudioMixer> mixer) : mMixer(std::move(mixer)) {}
    bool Load() override {
        std::lock_guard lock(E().mutex);
        // Starts from a clean state, so sounds stop and handles from before are refused, also
        // those of another BuiltInFmod object.
        E().channels.clear();
        E().samples.clear();
        E().mixer = mMixer ? mMixer : std::make_shared<platform::AudioMixer>();
        E().initialised = false;
        E().maxChannels = 0;
        E().bufferMilliseconds = 200;
        return true;
    }
    MusicEntryPoint Find(const std::string& name) override {
        // The names use the stdcall form: an underscore, the name, then the bytes of arguments at
        // 4 each, so the seven arguments of FSOUND_Sample_Lock give @28. The table is built on the
        // first call and only read afterwards.
        static const std::map<std::string, MusicEntryPoint> table = {
            {"_FSOUND_SetBufferSize@4", Entry(&FSOUND_SetBufferSize)},
            {"_FSOUND_SetHWND@4", Entry(&FSOUND_SetHWND)},
            {"_FSOUND_Init@12", Entry(&FSOUND_Init)},
            {"_FSOUND_Close@0", Entry(&FSOUND_Close)},
            {"_FSOUND_Sample_Load@16", Entry(&FSOUND_Sample_Load)},
            {"_FSOUND_Sample_Alloc@28", Entry(&FSOUND_Sample_Alloc)},
            {"_FSOUND_Sample_Free@4", Entry(&FSOUND_Sample_Free)},
            {"_FSOUND_Sample_Lock@28", Entry(&FSOUND_Sample_Lock)},
            {"_FSOUND_Sample_Unlock@20", Entry(&FSOUND_Sample_Unlock)},
            {"_FSOUND_Sample_SetLoopPoints@12", Entry(&FSOUND_Sample_SetLoopPoints)},
            {"_FSOUND_Sample_GetLength@4", Entry(&FSOUND_Sample_GetLength)},
            {"_FSOUND_Sample_GetDefaults@20", Entry(&FSOUND_Sample_GetDefaults)},
            {"_FSOUND_Sample_GetMode@4", Entry(&FSOUND_Sample_GetMode)},
            {"_FSOUND_PlaySound@8", Entry(&FSOUND_PlaySound)},
            {"_FSOUND_StopSound@4", Entry(&FSOUND_StopSound)},
            {"_FSOUND_SetVolume@8", Entry(&FSOUND_SetVolume)},
            {"_FSOUND_SetPaused@8", Entry(&FSOUND_SetPaused)},
            {"_FSOUND_SetLoopMode@8", Entry(&FSOUND_SetLoopMode)},
            {"_FSOUND_IsPlaying@4", Entry(&FSOUND_IsPlaying)},
            {"_FSOUND_Stream_OpenFile@12", Entry(&FSOUND_Stream_OpenFile)},
            {"_FSOUND_Stream_Close@4", Entry(&FSOUND_Stream_Close)},
            {"_FSOUND_Stream_Play@8", Entry(&FSOUND_Stream_Play)},
            {"_FMUSIC_LoadSong@4", Entry(&FMUSIC_LoadSong)},
            {"_FMUSIC_PlaySong@4", Entry(&FMUSIC_ModuleOp)},
            {"_FMUSIC_StopSong@4", Entry(&FMUSIC_ModuleOp)},
            {"_FMUSIC_SetLooping@8", Entry(&FMUSIC_ModuleSetBool)},
            {"_FMUSIC_SetOrder@8", Entry(&FMUSIC_ModuleSetInt)},
            {"_FMUSIC_SetPaused@8", Entry(&FMUSIC_ModuleSetBool)},
            {"_FMUSIC_SetMasterVolume@8", Entry(&FMUSIC_ModuleSetInt)},
            {"_FMUSIC_IsPlaying@4", Entry(&FMUSIC_ModuleOp)},
        };
        auto it = table.find(name);
        // Null tells the caller that the entry point does not exist.
        return it == table.end() ? nullptr : it->second;
    }

private:
    std::shared_ptr<platform::AudioMixer> mMixer;
};

}  // namespace

// The mixer may be null; Load then makes one.
std::shared_ptr<MusicLibrary> BuiltInFmodLibrary(std::shared_ptr<platform::AudioMixer> mixer) {
    return std::make_shared<BuiltInFmod>(std::move(mixer));
}

}  // namespace audio
