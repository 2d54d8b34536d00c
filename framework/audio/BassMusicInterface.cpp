/*
 * Plays songs through the BASS table and keeps one record per song id with its handle, volume and
 * fade state. LoadMusic turns a file into either a stream or a module handle; the play and fade
 * calls then change the record and push the result to the channel, and Update, called repeatedly,
 * moves running fades on. The public song operations take mSongsLock, which is recursive because
 * some of them call each other. Without a BASS table no song can be loaded, and the calls do
 * nothing or return false.
 */
#include "framework/audio/BassMusicInterface.h"

#include <cctype>
#include <vector>

#include "framework/audio/MusicFade.h"
#include "framework/audio/SoundSource.h"

namespace audio {
namespace {

// Gives the text after the last dot in lower case, so "Theme.MP3" yields "mp3"; a name with no
// dot, or ending in one, yields an empty string.
std::string LowerExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII name can
    // contain.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

// A null table leaves the object usable but silent. Otherwise the device must be initialised
// before BASS_Start and before any song is loaded.
BassMusicInterface::BassMusicInterface(void* window, std::shared_ptr<MusicLibrary> library, MusicFatalError fatal) {
    mBass = AcquireBassDll(std::move(library), fatal);
    if (!mBass) return;
    // The system output volume is not touched by the engine, so there is none to restore.
    if (mBass->version2) {
        mBass->BASS_Init2(1, 44100, 0, window, nullptr);
        mBass->BASS_SetConfig(0, 2000);
    } else {
        mBass->BASS_Init1(-1, 44100, 0, window);
    }
    mBass->BASS_Start();
    mVolumeScale = 40;
    mMusicFlags = mBass->version2 ? 0x204 : 4;
}

// The table is released last because BASS_Stop and BASS_Free are called through it. Songs still
// loaded are not freed one by one, since BASS_Free releases the device's streams and modules.
BassMusicInterface::~BassMusicInterface() {
    if (!mBass) return;
    mBass->BASS_Stop();
    mBass->BASS_Free();
    ReleaseBassDll();
}

// Callers hold mSongsLock while they use the pointer, which points into the map and dies when the
// id is erased. Null covers both an unknown id and a missing table, so callers need only one check
// before using mBass.
BassMusicInfo* BassMusicInterface::Song(int id) {
    if (!mBass) return nullptr;
    auto it = mSongs.find(id);
    return it == mSongs.end() ? nullptr : &it->second;
}

// Copies the record out under the lock, so the caller can read it while other threads change the
// song.
bool BassMusicInterface::GetSong(int id, BassMusicInfo& info) const {
    std::lock_guard lock(mSongsLock);
    auto it = mSongs.find(id);
    if (it == mSongs.end()) return false;
    info = it->second;
    return true;
}

void BassMusicInterface::ApplyVolume(const BassMusicInfo& song) {
    // BASS takes whole percents here, so 0.5 becomes 50 and 0.555 is cut to 55. The -1 and -101
    // keep the current frequency and pan.
    mBass->BASS_ChannelSetAttributes(song.Handle(), -1, int32_t(song.volume * 100), -101);
}

void BassMusicInterface::FreeSong(const BassMusicInfo& song) {
    if (song.stream != 0)
        mBass->BASS_StreamFree(song.stream);
    else
        mBass->BASS_MusicFree(song.module);
}

// The file is read and decoded before the lock is taken, so a slow load does not hold up playback
// on another thread. A reload of a known id also returns true.
bool BassMusicInterface::LoadMusic(int id, const std::string& name) {
    if (!mBass) return false;
    BassMusicInfo song;
    const std::string ext = LowerExtension(name);
    // These extensions are opened by name as streams; anything else is read into memory and loaded
    // as a module.
    if (ext == "wav" || ext == "ogg" || ext == "mp3") {
        song.stream = mBass->BASS_StreamCreateFile(0, name.c_str(), 0, 0, 0);
        if (song.stream == 0) return false;
    } else {
        std::vector<uint8_t> data;
        if (!ReadWholeSoundFile(name, data)) return false;
        song.module = mBass->version2
                          ? mBass->BASS_MusicLoad2(1, data.data(), 0, uint32_t(data.size()), 0x204, 0)
                          : mBass->BASS_MusicLoad1(1, data.data(), 0, uint32_t(data.size()), 4);
        if (song.module == 0) return false;
    }
    std::lock_guard lock(mSongsLock);
    // An id already loaded keeps its song; the new handle is not left behind.
    if (!mSongs.emplace(id, song).second) FreeSong(song);
    return true;
}

// An offset of -1 asks StreamPlay not to restart, 0 restarts from the beginning, and a positive
// offset restarts and then seeks. The seek comes after StreamPlay so that the restart cannot undo
// it.
void BassMusicInterface::StartStream(const BassMusicInfo& song, int offset, bool noLoop) {
    mBass->StreamPlay(song.stream, offset != -1, noLoop ? 0 : 4);
    if (offset > 0) mBass->BASS_ChannelSetPosition(song.stream, uint64_t(offset));
}

void BassMusicInterface::PlayMusic(int id, int offset, bool noLoop) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    // Playback starts at the song's cap and cancels a running fade; otherwise the next Update
    // would go on changing the volume.
    song->volume = song->volumeCap;
    song->volumeStep = 0;
    song->stopWhenFaded = noLoop;
    ApplyVolume(*song);
    mBass->BASS_ChannelStop(song->Handle());
    if (song->module != 0)
        mBass->MusicPlayFromPosition(song->module, offset, (noLoop ? 0 : 4) | (mBass->version2 ? 0x8200 : 0));
    else
        StartStream(*song, offset, noLoop);
}

void BassMusicInterface::StopMusic(int id) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    // Zeroing the recorded volume lets a later FadeIn rise from silence, and makes FadeOut leave
    // the step of a stopped song alone.
    song->volume = 0;
    mBass->BASS_ChannelStop(song->Handle());
}

void BassMusicInterface::StopAllMusic() {
    std::lock_guard lock(mSongsLock);
    if (!mBass) return;
    for (auto& [id, song] : mSongs) {
        song.volume = 0;
        mBass->BASS_ChannelStop(song.Handle());
    }
}

void BassMusicInterface::PauseMusic(int id) {
    std::lock_guard lock(mSongsLock);
    if (BassMusicInfo* song = Song(id)) mBass->BASS_ChannelPause(song->Handle());
}

void BassMusicInterface::ResumeMusic(int id) {
    std::lock_guard lock(mSongsLock);
    if (BassMusicInfo* song = Song(id)) mBass->ChannelResume(song->Handle());
}

void BassMusicInterface::UnloadMusic(int id) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    // StopMusic takes the lock again, which the recursive mutex allows. The erase must come last
    // because song points into the map entry.
    StopMusic(id);
    FreeSong(*song);
    mSongs.erase(id);
}

void BassMusicInterface::UnloadAllMusic() {
    std::lock_guard lock(mSongsLock);
    if (!mBass) return;
    StopAllMusic();
    for (auto& [id, song] : mSongs) FreeSong(song);
    mSongs.clear();
}

void BassMusicInterface::PauseAllMusic() {
    std::lock_guard lock(mSongsLock);
    if (!mBass) return;
    // Only playing channels are paused, so stopped songs stay stopped.
    for (auto& [id, song] : mSongs)
        if (mBass->BASS_ChannelIsActive(song.Handle()) == bass::kActivePlaying) mBass->BASS_ChannelPause(song.Handle());
}

void BassMusicInterface::ResumeAllMusic() {
    std::lock_guard lock(mSongsLock);
    if (!mBass) return;
    // Resumes every paused song, including one paused on its own through PauseMusic, since no
    // record is kept of who paused it.
    for (auto& [id, song] : mSongs)
        if (mBass->BASS_ChannelIsActive(song.Handle()) == bass::kActivePaused) mBass->ChannelResume(song.Handle());
}

// Does not reset the volume: the fade starts from whatever the record holds, which is 0 after
// StopMusic or a fresh load.
void BassMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    song->volumeStep = speed;
    song->stopWhenFaded = noLoop;
    mBass->BASS_ChannelStop(song->Handle());
    ApplyVolume(*song);
    if (song->module != 0) {
        // For a module, -1 means no start position, so it goes through MusicPlay and the loop flag
        // is not passed.
        if (offset == -1)
            mBass->MusicPlay(song->module);
        else
            mBass->MusicPlayFromPosition(song->module, offset, (noLoop ? 0 : 4) | (mBass->version2 ? 0x200 : 0));
    } else {
        StartStream(*song, offset, noLoop);
    }
}

void BassMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    // A song already at zero has nothing to fade, so its step is left as it was. The sign is
    // flipped here: callers pass a positive speed.
    if (song->volume != 0) song->volumeStep = -speed;
    song->stopWhenFaded = stopWhenFaded;
}

void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
    std::lock_guard lock(mSongsLock);
    if (!mBass) return;
    for (auto& [id, song] : mSongs) {
        song.volumeStep = -speed;
        song.stopWhenFaded = stopWhenFaded;
    }
}

void BassMusicInterface::SetSongVolume(int id, double volume) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    // A running fade is not cancelled; it carries on from this new volume.
    song->volume = volume;
    ApplyVolume(*song);
}

// Sets the current volume along with the cap, so the change is heard at once, and PlayMusic later
// starts from the same value.
void BassMusicInterface::SetSongMaxVolume(int id, double volume) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    if (!song) return;
    song->volumeCap = volume;
    song->volume = volume;
    ApplyVolume(*song);
}

bool BassMusicInterface::IsPlaying(int id) {
    std::lock_guard lock(mSongsLock);
    BassMusicInfo* song = Song(id);
    return song && mBass->BASS_ChannelIsActive(song->Handle()) == bass::kActivePlaying;
}

void BassMusicInterface::SetVolume(double volume) {
    if (!mBass) return;
    if (mBass->version2) {
        mBass->BASS_SetConfig(6, uint32_t(volume * 100));
        mBass->BASS_SetConfig(5, uint32_t(volume * 100));
    } else if (mBass->BASS_SetGlobalVolumes) {
        // Without version2 the volume is scaled to mVolumeScale: with 40, a volume of 0.5 gives 20
        // for all three groups.
        const int32_t a = int32_t(mVolumeScale * volume);
        mBass->BASS_SetGlobalVolumes(a, a, a);
    }
}

void BassMusicInterface::SetMusicAmplify(int id, double amount) {
    std::lock_guard lock(mSongsLock);
    if (BassMusicInfo* song = Song(id)) mBass->MusicSetAmplify(song->Handle(), int(amount * 100));
}

void BassMusicInterface::Update() {
    std::lock_guard lock(mSongsLock);
    if (!mBass) return;
    for (auto& [id, song] : mSongs) {
        // A zero step means no fade is running, so the song costs no BASS call.
        if (song.volumeStep == 0) continue;
        // The channel stops only when StepSongFade returns true and the song asked for it;
        // otherwise it keeps running at its new volume.
        if (StepSongFade(song) && song.stopWhenFaded) mBass->BASS_ChannelStop(song.Handle());
        ApplyVolume(song);
    }
}

}  // namespace audio
