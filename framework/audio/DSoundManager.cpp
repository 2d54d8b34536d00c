/*
 * Loads sounds into numbered slots and plays them through a fixed set of channels. A load tries
 * the decoded cache, then the source formats in turn; Install stores the finished PCM, and
 * GetSoundInstance puts a new voice over it into a free channel. Slots and channels share one
 * recursive mutex, since instances call back into the manager for its volume. File reading and
 * decoding happen outside that mutex, so a load does not block playback.
 */
#include "framework/audio/DSoundManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/audio/DSoundInstance.h"
#include "framework/audio/SoundReaders.h"
#include "framework/audio/SoundSource.h"
#include "platform/ReplaceFile.h"

namespace audio {
namespace {

bool ValidId(int id) { return id >= 0 && id < kMaxSounds; }

// Relative names are cached; absolute ones ("\x", "/x", "c:...") and short ones are not.
bool IsRelativeName(const std::string& name) {
    return name.size() > 2 && name[0] != '\\' && name[0] != '/' && name[1] != ':';
}

// A name climbing out of the cache folder is not cached.
bool StaysInside(const std::filesystem::path& relative) {
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

}  // namespace

// XDG_CACHE_HOME counts only when it is an absolute path; otherwise a non-empty HOME is used. With
// neither, the empty result turns caching off when it is used as the cacheFolder option.
std::string SoundCacheFolder(const std::string& product) {
    std::filesystem::path base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".cache";
    else
        return "";
    return (base / product / "cached").string();
}

DSoundManager::DSoundManager(std::shared_ptr<platform::AudioMixer> mixer, SoundManagerOptions options)
    : mMixer(std::move(mixer)), mOptions(std::move(options)), mLastSweep(std::chrono::steady_clock::now()) {
    mBaseVolumes.fill(1.0);
}

DSoundManager::~DSoundManager() {
    std::lock_guard lock(mMutex);
    // Instances go first, while the manager they refer to is still whole.
    for (auto& channel : mChannels) channel.reset();
    for (auto& sound : mSounds) sound.reset();
}

bool DSoundManager::Initialized() { return mMixer != nullptr; }

// Returns the slot already holding this name, or loads it into a free one; -1 means no free slot
// or a failed load.
int DSoundManager::FindOrLoadSound(const std::string& name) {
    int free = -1;
    {
        std::lock_guard lock(mMutex);
        for (int id = 0; id < kMaxSounds; ++id)
            if (mNames[id] == name) return id;
        // Searches downward, so the highest free slot is taken, while GetFreeSoundId hands out the
        // lowest.
        for (int id = kMaxSounds - 1; id >= 0 && free < 0; --id)
            if (!mSounds[id]) free = id;
    }
    if (free < 0 || !LoadSoundIntoSlot(free, name)) return -1;
    return free;
}

// With a cache folder of "/c", the name "sounds\pop" maps to "/c/sounds/pop.wav". The suffix is
// appended rather than substituted, so a dot inside the name survives.
std::string DSoundManager::CachePathOf(const std::string& name) const {
    if (mOptions.cacheFolder.empty() || !IsRelativeName(name)) return "";
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\') c = '/';
    std::filesystem::path path(relative + ".wav");
    if (!StaysInside(path)) return "";
    return (std::filesystem::path(mOptions.cacheFolder) / path).string();
}

bool DSoundManager::LoadSoundIntoSlot(int id, const std::string& name) {
    if (!ValidId(id)) return false;
    // The old sound is dropped before anything is read, so a failed load leaves the slot empty.
    ReleaseSound(id);
    if (!mMixer) return true;
    {
        std::lock_guard lock(mMutex);
        mNames[id] = name;
    }
    const std::string cache = CachePathOf(name);
    if (!cache.empty()) {
        if (LoadWavSound(id, cache)) return true;
        std::error_code ec;
        // A failure here is ignored: it can cost the cache file, but the sound still loads from
        // its source.
        std::filesystem::create_directories(std::filesystem::path(cache).parent_path(), ec);
    }
    // A source .wav is not copied to the cache; only the formats below are, after decoding.
    if (LoadWavSound(id, name + ".wav")) return true;
    if (mOptions.mp3Loader && LoadMp3Sound(id, name + ".mp3")) {
        WriteSoundCache(cache, id, name + ".mp3");
        return true;
    }
    if (LoadOggSound(id, name + ".ogg")) {
        WriteSoundCache(cache, id, name + ".ogg");
        return true;
    }
    if (LoadAuSound(id, name + ".au")) {
        WriteSoundCache(cache, id, name + ".au");
        return true;
    }
    return false;
}

void DSoundManager::Install(int id, platform::AudioPcm pcm) {
    // The PCM becomes shared and const before the lock is taken, leaving only the pointer swap
    // inside. Voices over the slot's earlier PCM keep their own reference.
    auto data = std::make_shared<const platform::AudioPcm>(std::move(pcm));
    std::lock_guard lock(mMutex);
    mDataSizes[id] = int32_t(data->bytes.size());
    mSounds[id] = std::move(data);
}

bool DSoundManager::LoadWavSound(int id, const std::string& path) {
    if (!ValidId(id)) return false;
    auto file = SoundFileSource::Open(path);
    platform::AudioPcm pcm;
    if (!file || !ReadWav(*file, pcm, GetFileWriteTime)) return false;
    Install(id, std::move(pcm));
    return true;
}

bool DSoundManager::LoadOggSound(int id, const std::string& path) {
    if (!ValidId(id)) return false;
    platform::AudioPcm pcm;
    if (!ReadOgg(SoundFileSource::Open(path), pcm)) return false;
    Install(id, std::move(pcm));
    return true;
}

bool DSoundManager::LoadAuSound(int id, const std::string& path) {
    if (!ValidId(id)) return false;
    auto file = SoundFileSource::Open(path);
    platform::AudioPcm pcm;
    if (!file || !ReadAu(*file, pcm)) return false;
    Install(id, std::move(pcm));
    return true;
}

bool DSoundManager::LoadMp3Sound(int id, const std::string& path) {
    if (!ValidId(id) || !mOptions.mp3Loader) return false;
    platform::AudioPcm pcm;
    if (!mOptions.mp3Loader(path, pcm) || !pcm.IsValid()) return false;
    Install(id, std::move(pcm));
    return true;
}

// The source's name and write time go into the cache file with the samples. Callers ignore a false
// result, so a failed write does not fail the load.
bool DSoundManager::WriteSoundCache(const std::string& cachePath, int id, const std::string& sourceName) {
    if (cachePath.empty() || !ValidId(id)) return false;
    // Holding this reference keeps the PCM alive without the lock, even if the slot is released
    // meanwhile.
    platform::AudioPcmPtr data = SoundData(id);
    if (!data) return false;
    // Scrambled into a copy: the slot's PCM may be playing.
    const std::vector<uint8_t> file =
        MakeSoundCacheFile(*data, sourceName, GetFileWriteTime(sourceName), mOptions.cacheKey);
    return platform::ReplaceFileContents(cachePath, file.data(), file.size());
}

platform::AudioPcmPtr DSoundManager::SoundData(int id) const {
    if (!ValidId(id)) return nullptr;
    std::lock_guard lock(mMutex);
    return mSounds[id];
}

void DSoundManager::ReleaseSound(int id) {
    if (!ValidId(id)) return;
    std::lock_guard lock(mMutex);
    if (!mSounds[id]) return;
    mSounds[id].reset();
    // Clearing the name keeps FindOrLoadSound from matching the emptied slot. The slot's base
    // volume and pan stay for its next sound.
    mNames[id].clear();
}

void DSoundManager::SetVolume(double volume) {
    std::lock_guard lock(mMutex);
    // Stored before the loop because each ApplyVolume reads it back through Volume(), which locks
    // the mutex a second time.
    mVolume = volume;
    for (auto& channel : mChannels)
        if (channel) channel->ApplyVolume();
}

double DSoundManager::Volume() const {
    std::lock_guard lock(mMutex);
    return mVolume;
}

// Affects instances created afterwards; those already in a channel keep the base volume they were
// given.
bool DSoundManager::SetBaseVolume(int id, double volume) {
    if (!ValidId(id)) return false;
    std::lock_guard lock(mMutex);
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(int id, int pan) {
    if (!ValidId(id)) return false;
    std::lock_guard lock(mMutex);
    mBasePans[id] = pan;
    return true;
}

void DSoundManager::ReleaseFinishedInstances() {
    for (auto& channel : mChannels)
        if (channel && channel->IsReleased()) channel.reset();
}

// The caller holds mMutex. Returns the first empty or reclaimable channel, or -1 when all are in
// use.
int DSoundManager::FindFreeChannel() {
    auto now = std::chrono::steady_clock::now();
    // The loop below stops at the first usable channel, so finished instances further on would
    // keep their voices. This full sweep clears them, at most once a second and only when a
    // channel is requested.
    if (now - mLastSweep > std::chrono::milliseconds(1000)) {
        ReleaseFinishedInstances();
        mLastSweep = now;
    }
    for (int i = 0; i < kMaxChannels; ++i) {
        if (!mChannels[i]) return i;
        if (mChannels[i]->IsReleased()) {
            mChannels[i].reset();
            return i;
        }
    }
    return -1;
}

// The manager owns the returned instance, so callers must not delete it or use it once it is
// released, because a later request may destroy it. An instance that is neither played nor
// released keeps its channel occupied.
SoundInstance* DSoundManager::GetSoundInstance(int id) {
    if (!ValidId(id)) return nullptr;
    std::lock_guard lock(mMutex);
    const int channel = FindFreeChannel();
    if (channel < 0) return nullptr;
    std::unique_ptr<DSoundInstance> instance;
    if (mMixer) {
        if (!mSounds[id]) return nullptr;
        auto voice = mMixer->CreateVoice(mSounds[id]);
        if (!voice) return nullptr;
        instance = std::make_unique<DSoundInstance>(*this, mSounds[id], std::move(voice));
    } else {
        // With no voice it never reports playing, so after an auto-release Play the next check
        // reclaims it.
        instance = std::make_unique<DSoundInstance>(*this, nullptr, nullptr);
    }
    instance->SetBasePan(mBasePans[id]);
    instance->SetBaseVolume(mBaseVolumes[id]);
    mChannels[channel] = std::move(instance);
    return mChannels[channel].get();
}

void DSoundManager::ReleaseSounds() {
    // Only the slots' references go; sounds still playing keep their PCM through their instances.
    std::lock_guard lock(mMutex);
    for (auto& sound : mSounds) sound.reset();
}

// Destroys the instances even while they play, so pointers from GetSoundInstance become invalid.
void DSoundManager::ReleaseChannels() {
    std::lock_guard lock(mMutex);
    for (auto& channel : mChannels) channel.reset();
}

// Without a mixer the last value set is remembered, clamped to 0..1, so reading it back still
// works.
double DSoundManager::GetMasterVolume() { return mMixer ? mMixer->MasterGain() : mSilentMasterVolume; }

void DSoundManager::SetMasterVolume(double volume) {
    if (mMixer)
        mMixer->SetMasterGain(volume);
    else
        mSilentMasterVolume = std::clamp(volume, 0.0, 1.0);
}

void DSoundManager::SetCooperativeWindow(void*, bool) {}

void DSoundManager::StopAllSounds() {
    std::lock_guard lock(mMutex);
    for (auto& channel : mChannels) {
        if (!channel) continue;
        // Stop clears auto-release; a stopped auto-release instance must still be reclaimed.
        const bool autoRelease = channel->AutoRelease();
        channel->Stop();
        channel->SetAutoRelease(autoRelease);
    }
}

// The slot is not reserved: repeated calls return the same id until a sound is installed there.
int DSoundManager::GetFreeSoundId() {
    std::lock_guard lock(mMutex);
    for (int id = 0; id < kMaxSounds; ++id)
        if (!mSounds[id]) return id;
    return -1;
}

int DSoundManager::GetNumSounds() {
    std::lock_guard lock(mMutex);
    int count = 0;
    for (const auto& sound : mSounds)
        if (sound) ++count;
    return count;
}

}  // namespace audio
