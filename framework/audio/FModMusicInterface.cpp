/*
 * Plays songs by id through a table of FMOD entry points, each song being either a tracker module
 * or a sample held whole in memory. Loading decodes the tune, going through a WAV cache where
 * there is one, and stores a record in mSongs. Play, stop and fade calls change that record and
 * the FMOD channel of the same number. Fades only set a step; Update has to be called regularly to
 * move the volumes and pass them on. The public calls take mSongsLock around their use of the
 * records, and the private helpers Song, Stop, StartSample and ApplyVolume rely on it being held.
 */
#include "framework/audio/FModMusicInterface.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "framework/audio/MusicFade.h"
#include "framework/audio/SoundSource.h"
#include "platform/ReplaceFile.h"

namespace audio {
namespace {

// The name without folders ('/' or '\') and without extension.
std::string FileStem(const std::string& name) {
    // The folder goes first, so that a dot in a folder name is not taken for the extension:
    // "day.v2/theme" gives "theme", and "day/theme.main" gives "theme" too.
    const size_t slash = name.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos) stem.resize(dot);
    return stem;
}

// RIFF numbers are little-endian, so the low byte goes first whatever the host order: 0x1234 is
// written as 34 12. Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& f, uint32_t v) {
    f.push_back(uint8_t(v));
    f.push_back(uint8_t(v >> 8));
}

// Low half first keeps the whole number little-endian: 0x11223344 becomes 44 33 22 11.
void Put32(std::vector<uint8_t>& f, uint32_t v) {
    Put16(f, v & 0xFFFF);
    Put16(f, v >> 16);
}

// Copies exactly four characters without the closing zero, so a tag must have at least four.
void PutTag(std::vector<uint8_t>& f, const char* tag) { f.insert(f.end(), tag, tag + 4); }

}  // namespace

FModMusicInterface::FModMusicInterface(std::shared_ptr<MusicLibrary> library, MusicFatalError fatal,
                                       std::string cacheFolder)
    : mCacheFolder(std::move(cacheFolder)) {
    // The result may be null; the methods test mFmod before they call through it.
    mFmod = AcquireFmodDll(std::move(library), fatal);
}

FModMusicInterface::~FModMusicInterface() {
    if (!mFmod) return;
    // The samples go with the interface rather than playing on without it.
    UnloadAllMusic();
    // Released last, because unloading still calls through mFmod.
    ReleaseFmodDll();
}

// The pointer leads into the map and holds until that id is erased, so the caller keeps mSongsLock
// while using it.
FModMusicInfo* FModMusicInterface::Song(int id) {
    if (!mFmod) return nullptr;
    auto it = mSongs.find(id);
    return it == mSongs.end() ? nullptr : &it->second;
}

bool FModMusicInterface::GetSong(int id, FModMusicInfo& info) const {
    std::lock_guard lock(mSongsLock);
    auto it = mSongs.find(id);
    if (it == mSongs.end()) return false;
    info = it->second;
    return true;
}

// The level is song volume times master volume times a scale of 100, cut to a whole number: 0.5 *
// 0.25 * 100 = 12.5 is sent as 12.
void FModMusicInterface::ApplyVolume(int id, const FModMusicInfo& song) {
    if (song.module)
        mFmod->FMUSIC_SetMasterVolume(song.module, int32_t(song.volume * mMasterVolume * mModuleVolumeScale));
    else
        mFmod->FSOUND_SetVolume(id, int32_t(mMasterVolume * song.volume * mSampleVolumeScale));
}

// Zeroing the volume matters for FadeIn, which starts from whatever volume the record holds.
void FModMusicInterface::Stop(int id, FModMusicInfo& song) {
    song.volume = 0;
    if (song.module)
        mFmod->FMUSIC_StopSong(song.module);
    else
        mFmod->FSOUND_StopSound(id);
}

// The loop mode belongs to the channel, which exists only once the sound has been started, so it
// is set second.
void FModMusicInterface::StartSample(int id, const FModMusicInfo& song) {
    mFmod->FSOUND_PlaySound(id, song.sample);
    mFmod->FSOUND_SetLoopMode(id, song.repeat ? fmod::kLoopNormal : fmod::kLoopOff);
}

// Takes over song.sample: either the record owns it afterwards or it is freed here. The result is
// true in both cases, since the id is loaded either way.
bool FModMusicInterface::Insert(int id, const FModMusicInfo& song) {
    std::lock_guard lock(mSongsLock);
    // An id already loaded keeps its song; a new sample is not left behind.
    if (!mSongs.emplace(id, song).second && song.sample) mFmod->FSOUND_Sample_Free(song.sample);
    return true;
}

// With the folder "cache", the name "sounds/tune" gives tune.wav in that folder. LoadCachedSample
// takes an empty result to mean that nothing is cached.
std::string FModMusicInterface::CachePathOf(const std::string& name) const {
    const std::string stem = FileStem(name);
    if (mCacheFolder.empty() || stem.empty()) return "";
    return (std::filesystem::path(mCacheFolder) / (stem + ".wav")).string();
}

// The name is passed on unchanged, extension included, unlike LoadSampleMusic, which adds ".ogg".
bool FModMusicInterface::LoadMusic(int id, const std::string& name) {
    if (!mFmod) return false;
    FModMusicInfo song;
    song.module = mFmod->FMUSIC_LoadSong(name.c_str());
    if (!song.module) return false;
    return Insert(id, song);
}

bool FModMusicInterface::LoadSampleMusic(int id, const std::string& name, bool repeat) {
    if (!mFmod) return false;
    FModMusicInfo song;
    // Decoding runs before Insert takes the lock, so a long load does not hold up Update or the
    // play calls.
    song.sample = LoadCachedSample(name);
    if (!song.sample) return false;
    song.repeat = repeat;
    return Insert(id, song);
}

fmod::Sample* FModMusicInterface::LoadCachedSample(const std::string& name) {
    if (!mFmod) return nullptr;
    const std::string cache = CachePathOf(name);
    const std::string source = name + ".ogg";
    if (!cache.empty()) {
        // A folder that cannot be made is no error here; the Ogg is still decoded and only the
        // cache goes without. A cache file that fails to load also falls through to the Ogg.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(cache).parent_path(), ec);
        // A cache older than its source is decoded again.
        if (GetFileWriteTime(cache) >= GetFileWriteTime(source))
            if (fmod::Sample* sample = mFmod->FSOUND_Sample_Load(-1, cache.c_str(), 0, 0)) return sample;
    }
    fmod::Sample* sample = mFmod->FSOUND_Sample_Load(-1, source.c_str(), 0, 0);
    // The result is ignored on purpose: the sample is usable whether or not its cache could be
    // written.
    if (sample && !cache.empty()) WriteSampleCache(cache, sample);
    return sample;
}

bool FModMusicInterface::WriteSampleCache(const std::string& cachePath, fmod::Sample* sample) {
    const uint32_t mode = mFmod->FSOUND_Sample_GetMode(sample);
    int32_t rate = 0;
    mFmod->FSOUND_Sample_GetDefaults(sample, &rate, nullptr, nullptr, nullptr);
    const uint32_t channels = (mode & fmod::kMono) ? 1 : 2;
    const uint32_t bits = (mode & fmod::kBits8) ? 8 : 16;
    // Bytes per frame, one value for each channel: 16-bit stereo gives 2 * 16 / 8 = 4.
    const uint32_t blockAlign = channels * bits / 8;
    const uint64_t size = uint64_t(mFmod->FSOUND_Sample_GetLength(sample)) * blockAlign;
    // 36 is the number of header bytes after the RIFF size field and before the data. The limit
    // keeps size + 36 and the signed length of the lock in range. For 1000 frames of 4 bytes, size
    // is 4000 and the RIFF field 4036.
    if (size == 0 || size > uint64_t(INT32_MAX) - 36) return false;
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, uint32_t(size) + 36);
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    // A plain PCM format block is 16 bytes long, and the format tag 1 that follows means PCM.
    Put32(file, 16);
    Put16(file, 1);
    Put16(file, channels);
    Put32(file, uint32_t(rate));
    Put32(file, uint32_t(rate) * blockAlign);
    Put16(file, blockAlign);
    Put16(file, bits);
    PutTag(file, "data");
    Put32(file, uint32_t(size));
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0, length2 = 0;
    if (!mFmod->FSOUND_Sample_Lock(sample, 0, int32_t(size), &part1, &part2, &length1, &length2)) return false;
    // Only a whole sample is worth keeping.
    const bool whole = length1 == size;
    if (whole) file.insert(file.end(), static_cast<uint8_t*>(part1), static_cast<uint8_t*>(part1) + size);
    // Unlocked even when the data came in two parts, and before the file is written, as a sample
    // still locked cannot be played.
    mFmod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
    return whole && platform::ReplaceFileContents(cachePath, file.data(), file.size());
}

// Offset and length are in bytes, not frames. The source is read from its start.
bool FModMusicInterface::CopySample(fmod::Sample* to, int32_t offset, fmod::Sample* from, int32_t bytes) {
    void* target[2] = {};
    void* source[2] = {};
    uint32_t targetLength[2] = {}, sourceLength[2] = {};
    if (!mFmod->FSOUND_Sample_Lock(to, offset, bytes, &target[0], &target[1], &targetLength[0], &targetLength[1]))
        return false;
    bool copied = false;
    if (mFmod->FSOUND_Sample_Lock(from, 0, bytes, &source[0], &source[1], &sourceLength[0], &sourceLength[1])) {
        // A lock may give less than was asked for, so both first parts must cover the full length
        // before anything is copied.
        copied = targetLength[0] == uint32_t(bytes) && sourceLength[0] == uint32_t(bytes);
        if (copied) std::memcpy(target[0], source[0], size_t(bytes));
        mFmod->FSOUND_Sample_Unlock(from, source[0], source[1], sourceLength[0], sourceLength[1]);
    }
    mFmod->FSOUND_Sample_Unlock(to, target[0], target[1], targetLength[0], targetLength[1]);
    return copied;
}

// For an intro of 44100 frames and a loop of 88200 in 16-bit stereo, the joined sample has 132300
// frames. The loop is copied to byte 176400, and the loop points are start 44100, length 88200.
bool FModMusicInterface::LoadIntroLoopSample(int id, const std::string& introName, const std::string& loopName,
                                             bool repeat) {
    if (!mFmod) return false;
    fmod::Sample* intro = LoadCachedSample(introName);
    if (!intro) return false;
    fmod::Sample* loop = LoadCachedSample(loopName);
    if (!loop) {
        mFmod->FSOUND_Sample_Free(intro);
        return false;
    }
    int32_t introRate = 0, loopRate = 0;
    mFmod->FSOUND_Sample_GetDefaults(intro, &introRate, nullptr, nullptr, nullptr);
    mFmod->FSOUND_Sample_GetDefaults(loop, &loopRate, nullptr, nullptr, nullptr);
    const uint32_t introMode = mFmod->FSOUND_Sample_GetMode(intro);
    const uint64_t introLength = mFmod->FSOUND_Sample_GetLength(intro);
    const uint64_t loopLength = mFmod->FSOUND_Sample_GetLength(loop);
    const uint64_t frameBytes = ((introMode & fmod::kMono) ? 1 : 2) * ((introMode & fmod::kBits8) ? 1 : 2);
    // Stays null when rate, format or size do not suit, and the shared cleanup below then returns
    // false.
    fmod::Sample* joined = nullptr;
    // The two parts and their sum must fit the library's 32-bit lengths.
    if (introRate == loopRate && introMode == mFmod->FSOUND_Sample_GetMode(loop) &&
        (introLength + loopLength) * frameBytes <= uint64_t(INT32_MAX))
        joined = mFmod->FSOUND_Sample_Alloc(-1, int32_t(introLength + loopLength), introMode | fmod::kLoopNormal,
                                            introRate, 255, 128, 0);
    bool ok = joined && CopySample(joined, 0, intro, int32_t(introLength * frameBytes)) &&
              CopySample(joined, int32_t(introLength * frameBytes), loop, int32_t(loopLength * frameBytes));
    // The joined sample holds copies, so both parts are freed whether or not the joining worked.
    mFmod->FSOUND_Sample_Free(intro);
    mFmod->FSOUND_Sample_Free(loop);
    // Loop points count frames, while CopySample above counts bytes.
    if (ok) mFmod->FSOUND_Sample_SetLoopPoints(joined, int32_t(introLength), int32_t(loopLength));
    if (!ok) {
        if (joined) mFmod->FSOUND_Sample_Free(joined);
        return false;
    }
    FModMusicInfo song;
    song.sample = joined;
    song.repeat = repeat;
    return Insert(id, song);
}

// Jumps straight to the song's volume cap and ends a running fade. Offset and noLoop matter to
// modules only; a sample tune follows the repeat flag of its record.
void FModMusicInterface::PlayMusic(int id, int offset, bool noLoop) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    song->volume = song->volumeCap;
    song->volumeStep = 0;
    if (song->module) {
        ApplyVolume(id, *song);
        mFmod->FMUSIC_SetLooping(song->module, noLoop ? 1 : 2);
        mFmod->FMUSIC_PlaySong(song->module);
        mFmod->FMUSIC_SetOrder(song->module, offset);
    } else {
        // The volume has to follow the start: a new sound replaces the channel and begins at the
        // sample's own volume.
        StartSample(id, *song);
        ApplyVolume(id, *song);
    }
}

void FModMusicInterface::StopMusic(int id) {
    std::lock_guard lock(mSongsLock);
    if (FModMusicInfo* song = Song(id)) Stop(id, *song);
}

// The records stay loaded, so the songs can be played again.
void FModMusicInterface::StopAllMusic() {
    std::lock_guard lock(mSongsLock);
    if (!mFmod) return;
    for (auto& [id, song] : mSongs) Stop(id, song);
}

// Volume and step are left alone, so Update carries on a fade while the song is paused.
void FModMusicInterface::PauseMusic(int id) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    if (song->module)
        mFmod->FMUSIC_SetPaused(song->module, 1);
    else
        mFmod->FSOUND_SetPaused(id, 1);
}

void FModMusicInterface::ResumeMusic(int id) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    if (song->module)
        mFmod->FMUSIC_SetPaused(song->module, 0);
    else
        mFmod->FSOUND_SetPaused(id, 0);
}

void FModMusicInterface::UnloadMusic(int id) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    // Stopped while the record is still there, then freed, then erased; the song pointer is
    // invalid after the erase.
    Stop(id, *song);
    if (song->sample) mFmod->FSOUND_Sample_Free(song->sample);
    mSongs.erase(id);
}

void FModMusicInterface::UnloadAllMusic() {
    std::lock_guard lock(mSongsLock);
    if (!mFmod) return;
    for (auto& [id, song] : mSongs) {
        Stop(id, song);
        if (song.sample) mFmod->FSOUND_Sample_Free(song.sample);
    }
    mSongs.clear();
}

// Rises from the present volume: zero after a load or a stop, or part of the way up when a
// fade-out is turned round.
void FModMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    song->volumeStep = speed;
    if (song->module) {
        ApplyVolume(id, *song);
        mFmod->FMUSIC_SetLooping(song->module, noLoop ? 1 : 2);
        // A song already playing is not restarted, and an offset of -1 leaves its position alone.
        if (!mFmod->FMUSIC_IsPlaying(song->module)) mFmod->FMUSIC_PlaySong(song->module);
        if (offset != -1) mFmod->FMUSIC_SetOrder(song->module, offset);
    } else {
        if (!mFmod->FSOUND_IsPlaying(id)) StartSample(id, *song);
        ApplyVolume(id, *song);
    }
}

// Only notes the direction and what to do at the end; the volume moves in Update. A speed of 0
// gives a step of 0, which Update skips.
void FModMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    song->stopWhenFaded = stopWhenFaded;
    song->volumeStep = -speed;
}

void FModMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
    std::lock_guard lock(mSongsLock);
    if (!mFmod) return;
    for (auto& [id, song] : mSongs) {
        song.stopWhenFaded = stopWhenFaded;
        song.volumeStep = -speed;
    }
}

void FModMusicInterface::SetSongVolume(int id, double volume) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return;
    // The step is kept, so a running fade goes on from the new volume.
    song->volume = volume;
    ApplyVolume(id, *song);
}

bool FModMusicInterface::IsPlaying(int id) {
    std::lock_guard lock(mSongsLock);
    FModMusicInfo* song = Song(id);
    if (!song) return false;
    return song->module ? mFmod->FMUSIC_IsPlaying(song->module) != 0 : mFmod->FSOUND_IsPlaying(id) != 0;
}

void FModMusicInterface::SetVolume(double volume) {
    std::lock_guard lock(mSongsLock);
    if (!mFmod) return;
    mMasterVolume = volume;
    for (auto& [id, song] : mSongs) ApplyVolume(id, song);
}

void FModMusicInterface::Update() {
    std::lock_guard lock(mSongsLock);
    if (!mFmod) return;
    for (auto& [id, song] : mSongs) {
        if (song.volumeStep == 0) continue;
        // The step is taken first, whatever stopWhenFaded says, and its result decides whether the
        // song may be stopped.
        if (StepSongFade(song) && song.stopWhenFaded) Stop(id, song);
        ApplyVolume(id, song);
    }
}

}  // namespace audio
