/*
 * Describes BASS as a table of function pointers filled at run time, so the music code makes its
 * BASS calls through one shared BassInstance. BassMusicInterface gets that table from
 * AcquireBassDll in its constructor, reads version2 to choose between the paired old and new entry
 * points, and gives the table back with ReleaseBassDll in its destructor. The aliases must match
 * the library's real signatures, because nothing checks them once an address has been cast to a
 * pointer. Pointers taken from the table are usable only while a reference to it is held.
 */
#pragma once
// The process-wide table of BASS entry points, shared by reference count.
#include <cstdint>
#include <memory>

#include "framework/audio/MusicLibrary.h"

namespace audio {

namespace bass {
using GetVersion = uint32_t (*)();
using Init1 = int32_t (*)(int32_t device, uint32_t freq, uint32_t flags, void* window);
using Init2 = int32_t (*)(int32_t device, uint32_t freq, uint32_t flags, void* window, const void* clsid);
using NoArgs = int32_t (*)();
using SetGlobalVolumes = int32_t (*)(int32_t music, int32_t sample, int32_t stream);
using SetConfig = uint32_t (*)(uint32_t option, uint32_t value);
using GetConfig = uint32_t (*)(uint32_t option);
using ChannelOp = int32_t (*)(uint32_t handle);
using ChannelPlay = int32_t (*)(uint32_t handle, int32_t restart);
using ChannelSetAttributes = int32_t (*)(uint32_t handle, int32_t freq, int32_t volume, int32_t pan);
using ChannelSetPosition = int32_t (*)(uint32_t handle, uint64_t position);
using ChannelSetFlags = int32_t (*)(uint32_t handle, uint32_t flags);
using ChannelIsActive = uint32_t (*)(uint32_t handle);
using MusicLoad1 = uint32_t (*)(int32_t mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
using MusicLoad2 = uint32_t (*)(int32_t mem, const void* file, uint64_t offset, uint32_t length, uint32_t flags,
                                uint32_t freq);
using MusicSetAttribute = uint32_t (*)(uint32_t handle, uint32_t attribute, uint32_t value);
using StreamCreateFile = uint32_t (*)(int32_t mem, const void* file, uint64_t offset, uint64_t length,
                                      uint32_t flags);
using ErrorGetCode = int32_t (*)();

// Results of BASS_ChannelIsActive. They are compared for equality, so a paused channel (3) does
// not count as playing (1).
constexpr uint32_t kActiveStopped = 0;
constexpr uint32_t kActivePlaying = 1;
constexpr uint32_t kActivePaused = 3;
// Same value as the literal 4 that BassMusicInterface passes when a song should loop.
constexpr uint32_t kSampleLoop = 4;
}  // namespace bass

// One pointer per entry point; the ones the music code never calls are kept untyped.
struct BassInstance {
    // Held beside the pointers because they lead into this library and must not outlive it.
    std::shared_ptr<MusicLibrary> library;
    // Chooses the call variants and flags: BASS_Init2 and BASS_MusicLoad2 when true, BASS_Init1
    // and BASS_MusicLoad1 when false. Calling the wrong one of a pair would pass a mismatched
    // argument list.
    bool version2 = false;
    bass::GetVersion BASS_GetVersion = nullptr;
    bass::Init1 BASS_Init1 = nullptr;
    bass::Init2 BASS_Init2 = nullptr;
    bass::NoArgs BASS_Free = nullptr;
    bass::NoArgs BASS_Stop = nullptr;
    bass::NoArgs BASS_Start = nullptr;
    // May be null, so callers test it first; it is used only when version2 is false.
    bass::SetGlobalVolumes BASS_SetGlobalVolumes = nullptr;
    MusicEntryPoint BASS_SetVolume = nullptr;
    MusicEntryPoint BASS_GetVolume = nullptr;
    MusicEntryPoint BASS_GetInfo = nullptr;
    bass::SetConfig BASS_SetConfig = nullptr;
    bass::GetConfig BASS_GetConfig = nullptr;
    bass::ChannelOp BASS_ChannelStop = nullptr;
    bass::ChannelPlay BASS_ChannelPlay = nullptr;
    bass::ChannelOp BASS_ChannelPause = nullptr;
    // BASS takes -1 for the frequency and -101 for the pan as "leave unchanged", which lets a
    // caller set the volume alone.
    bass::ChannelSetAttributes BASS_ChannelSetAttributes = nullptr;
    MusicEntryPoint BASS_ChannelGetAttributes = nullptr;
    bass::ChannelSetPosition BASS_ChannelSetPosition = nullptr;
    MusicEntryPoint BASS_ChannelGetPosition = nullptr;
    bass::ChannelSetFlags BASS_ChannelSetFlags = nullptr;
    bass::ChannelIsActive BASS_ChannelIsActive = nullptr;
    MusicEntryPoint BASS_ChannelSlideAttributes = nullptr;
    MusicEntryPoint BASS_ChannelIsSliding = nullptr;
    MusicEntryPoint BASS_ChannelGetLevel = nullptr;
    MusicEntryPoint BASS_ChannelSetFX = nullptr;
    MusicEntryPoint BASS_ChannelRemoveFX = nullptr;
    MusicEntryPoint BASS_ChannelGetLength = nullptr;
    MusicEntryPoint BASS_ChannelGetData = nullptr;
    MusicEntryPoint BASS_ChannelPreBuf = nullptr;
    MusicEntryPoint BASS_ChannelSetSync = nullptr;
    MusicEntryPoint BASS_ChannelRemoveSync = nullptr;
    bass::MusicLoad1 BASS_MusicLoad1 = nullptr;
    bass::MusicLoad2 BASS_MusicLoad2 = nullptr;
    // Modules and streams have separate free functions, unlike the channel calls, which take
    // either kind of handle.
    bass::ChannelOp BASS_MusicFree = nullptr;
    bass::StreamCreateFile BASS_StreamCreateFile = nullptr;
    bass::ChannelOp BASS_StreamFree = nullptr;
    MusicEntryPoint BASS_FXSetParameters = nullptr;
    MusicEntryPoint BASS_FXGetParameters = nullptr;
    MusicEntryPoint BASS_MusicGetAttribute = nullptr;
    bass::MusicSetAttribute BASS_MusicSetAttribute = nullptr;
    MusicEntryPoint BASS_MusicGetOrders = nullptr;
    MusicEntryPoint BASS_MusicGetOrderPosition = nullptr;
    MusicEntryPoint BASS_PluginLoad = nullptr;
    MusicEntryPoint BASS_SampleLoad = nullptr;
    MusicEntryPoint BASS_SampleFree = nullptr;
    MusicEntryPoint BASS_SampleSetInfo = nullptr;
    MusicEntryPoint BASS_SampleGetInfo = nullptr;
    MusicEntryPoint BASS_SampleGetChannel = nullptr;
    MusicEntryPoint BASS_SampleStop = nullptr;
    bass::ErrorGetCode BASS_ErrorGetCode = nullptr;

    // Call sequences of the music code.
    void MusicPlay(uint32_t handle) const;
    // PlayMusic passes its offset as order, with 4 in flags when the song loops.
    void MusicPlayFromPosition(uint32_t handle, int order, uint32_t flags) const;
    void ChannelResume(uint32_t handle) const;
    void StreamPlay(uint32_t handle, bool restart, uint32_t flags) const;
    bool MusicSetAmplify(uint32_t handle, int amount) const;
};

// The process-wide instance: the first call loads library and resolves every entry point;
// later calls share it. A missing library or required entry point calls fatal and gives null.
BassInstance* AcquireBassDll(std::shared_ptr<MusicLibrary> library, const MusicFatalError& fatal);
// Call once for each AcquireBassDll that returned non-null, after the last call through the table.
void ReleaseBassDll();

}  // namespace audio
