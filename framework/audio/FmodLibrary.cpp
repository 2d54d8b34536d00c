/*
 * Loads the library once per process and hands every caller the same table of function pointers,
 * counted by reference. The first successful AcquireFmodDll loads the library, resolves all names
 * and only then publishes the table; later calls just raise the count. A failed attempt leaves the
 * shared state untouched, so another call can try again. Each successful acquire needs one
 * ReleaseFmodDll, and the last release deletes the table together with its hold on the library.
 */
#include "framework/audio/FmodLibrary.h"

#include <mutex>
#include <string>

namespace audio {
namespace {

// Guards both the pointer and the count, which must change together.
std::mutex gFmodMutex;
FmodInstance* gFmod = nullptr;
int gFmodReferences = 0;

// Looks every entry point up under "_name@bytes"; false after telling fatal the first that
// is missing.
bool Resolve(FmodInstance& f, MusicLibrary& lib, const MusicFatalError& fatal) {
    bool missing = false;
    // T is deduced from the slot, so each call needs only the name and the argument size. After
    // the first miss the remaining calls do nothing, which keeps fatal to a single report. For
    // example, "FSOUND_Init" with 12 looks up "_FSOUND_Init@12": three arguments of 4 bytes each.
    auto find = [&]<typename T>(T& slot, const char* name, int argumentBytes) {
        if (missing) return;
        const std::string decorated = "_" + std::string(name) + "@" + std::to_string(argumentBytes);
        MusicEntryPoint p = lib.Find(decorated);
        if (!p) {
            missing = true;
            if (fatal) fatal("\"" + decorated + "\" function not found in fmod.dll", "Error");
            return;
        }
        // The cast is unchecked: the slot's type in FmodLibrary.h has to match the real signature
        // and calling convention.
        slot = reinterpret_cast<T>(p);
    };
    find(f.FSOUND_SetBufferSize, "FSOUND_SetBufferSize", 4);
    find(f.FSOUND_SetHWND, "FSOUND_SetHWND", 4);
    find(f.FSOUND_Init, "FSOUND_Init", 12);
    find(f.FSOUND_Close, "FSOUND_Close", 0);
    find(f.FSOUND_Sample_Load, "FSOUND_Sample_Load", 16);
    find(f.FSOUND_Sample_Alloc, "FSOUND_Sample_Alloc", 28);
    find(f.FSOUND_Sample_Free, "FSOUND_Sample_Free", 4);
    find(f.FSOUND_Sample_Lock, "FSOUND_Sample_Lock", 28);
    find(f.FSOUND_Sample_Unlock, "FSOUND_Sample_Unlock", 20);
    find(f.FSOUND_Sample_SetLoopPoints, "FSOUND_Sample_SetLoopPoints", 12);
    find(f.FSOUND_Sample_GetLength, "FSOUND_Sample_GetLength", 4);
    find(f.FSOUND_Sample_GetDefaults, "FSOUND_Sample_GetDefaults", 20);
    find(f.FSOUND_Sample_GetMode, "FSOUND_Sample_GetMode", 4);
    find(f.FSOUND_PlaySound, "FSOUND_PlaySound", 8);
    find(f.FSOUND_StopSound, "FSOUND_StopSound", 4);
    find(f.FSOUND_SetVolume, "FSOUND_SetVolume", 8);
    find(f.FSOUND_SetPaused, "FSOUND_SetPaused", 8);
    find(f.FSOUND_SetLoopMode, "FSOUND_SetLoopMode", 8);
    find(f.FSOUND_IsPlaying, "FSOUND_IsPlaying", 4);
    find(f.FSOUND_Stream_OpenFile, "FSOUND_Stream_OpenFile", 12);
    find(f.FSOUND_Stream_Close, "FSOUND_Stream_Close", 4);
    find(f.FSOUND_Stream_Play, "FSOUND_Stream_Play", 8);
    find(f.FMUSIC_LoadSong, "FMUSIC_LoadSong", 4);
    find(f.FMUSIC_PlaySong, "FMUSIC_PlaySong", 4);
    find(f.FMUSIC_StopSong, "FMUSIC_StopSong", 4);
    find(f.FMUSIC_SetLooping, "FMUSIC_SetLooping", 8);
    find(f.FMUSIC_SetOrder, "FMUSIC_SetOrder", 8);
    find(f.FMUSIC_SetPaused, "FMUSIC_SetPaused", 8);
    find(f.FMUSIC_SetMasterVolume, "FMUSIC_SetMasterVolume", 8);
    find(f.FMUSIC_IsPlaying, "FMUSIC_IsPlaying", 4);
    return !missing;
}

}  // namespace

FmodInstance* AcquireFmodDll(std::shared_ptr<MusicLibrary> library, const MusicFatalError& fatal) {
    std::lock_guard lock(gFmodMutex);
    // Once a table exists, the library passed in is ignored and is not loaded.
    if (gFmod) {
        ++gFmodReferences;
        return gFmod;
    }
    if (!library || !library->Load()) {
        if (fatal) fatal("Can't find fmod.dll.", "Error");
        return nullptr;
    }
    auto instance = std::make_unique<FmodInstance>();
    instance->library = library;
    // On failure the unique_ptr frees the half-filled table before anyone can see it.
    if (!Resolve(*instance, *library, fatal)) return nullptr;
    gFmod = instance.release();
    gFmodReferences = 1;
    return gFmod;
}

void ReleaseFmodDll() {
    std::lock_guard lock(gFmodMutex);
    // Without a table this does nothing, and the count is not touched.
    if (gFmod && --gFmodReferences == 0) {
        delete gFmod;
        gFmod = nullptr;
    }
}

}  // namespace audio
