#pragma once
// The process-wide table of FMOD entry points, shared by reference count. Every entry point
// is looked up under its decorated export name ("_FSOUND_Init@12"); all of them are required.
#include <cstdint>
#include <memory>

#include "framework/audio/MusicLibrary.h"

namespace audio {

namespace fmod {
// Opaque handles of the library.
struct Sample;
struct Stream;
struct Module;

using Bool = signed char;

using SetBufferSize = Bool (*)(int32_t milliseconds);
using SetHWND = Bool (*)(void* window);
using Init = Bool (*)(int32_t mixRate, int32_t maxChannels, uint32_t flags);
using Close = void (*)();
using SampleLoad = Sample* (*)(int32_t index, const char* name, uint32_t mode, int32_t memoryLength);
using SampleAlloc = Sample* (*)(int32_t index, int32_t length, uint32_t mode, int32_t frequency, int32_t volume,
                                int32_t pan, int32_t priority);
using SampleFree = void (*)(Sample* sample);
using SampleLock = Bool (*)(Sample* sample, int32_t offset, int32_t length, void** part1, void** part2,
                            uint32_t* length1, uint32_t* length2);
using SampleUnlock = Bool (*)(Sample* sample, void* part1, void* part2, uint32_t length1, uint32_t length2);
// The loop runs from loopStart over loopLength frames.
using SampleSetLoopPoints = Bool (*)(Sample* sample, int32_t loopStart, int32_t loopLength);
using SampleGetLength = uint32_t (*)(Sample* sample);
using SampleGetDefaults = Bool (*)(Sample* sample, int32_t* frequency, int32_t* volume, int32_t* pan,
                                   int32_t* priority);
using SampleGetMode = uint32_t (*)(Sample* sample);
using PlaySound = int32_t (*)(int32_t channel, Sample* sample);
using ChannelOp = Bool (*)(int32_t channel);
using ChannelSetInt = Bool (*)(int32_t channel, int32_t value);
using ChannelSetBool = Bool (*)(int32_t channel, Bool value);
using ChannelSetMode = Bool (*)(int32_t channel, uint32_t mode);
using StreamOpenFile = Stream* (*)(const char* name, uint32_t mode, int32_t length);
using StreamClose = Bool (*)(Stream* stream);
using StreamPlay = int32_t (*)(int32_t channel, Stream* stream);
using MusicLoadSong = Module* (*)(const char* name);
using ModuleOp = Bool (*)(Module* module);
using ModuleSetBool = Bool (*)(Module* module, Bool value);
using ModuleSetInt = Bool (*)(Module* module, int32_t value);

// Sample modes: loop off and normal, 8 and 16 bits, mono and stereo.
constexpr uint32_t kLoopOff = 1;
constexpr uint32_t kLoopNormal = 2;
constexpr uint32_t kBits8 = 0x8;
constexpr uint32_t kBits16 = 0x10;
constexpr uint32_t kMono = 0x20;
constexpr uint32_t kStereo = 0x40;
// Channel argument of FSOUND_PlaySound that picks any free channel.
constexpr int32_t kFreeChannel = -1;
}  // namespace fmod

// One pointer per entry point, in the order of the table.
struct FmodInstance {
    std::shared_ptr<MusicLibrary> library;
    fmod::SetBufferSize FSOUND_SetBufferSize = nullptr;
    fmod::SetHWND FSOUND_SetHWND = nullptr;
    fmod::Init FSOUND_Init = nullptr;
    fmod::Close FSOUND_Close = nullptr;
    fmod::SampleLoad FSOUND_Sample_Load = nullptr;
    fmod::SampleAlloc FSOUND_Sample_Alloc = nullptr;
    fmod::SampleFree FSOUND_Sample_Free = nullptr;
    fmod::SampleLock FSOUND_Sample_Lock = nullptr;
    fmod::SampleUnlock FSOUND_Sample_Unlock = nullptr;
    fmod::SampleSetLoopPoints FSOUND_Sample_SetLoopPoints = nullptr;
    fmod::SampleGetLength FSOUND_Sample_GetLength = nullptr;
    fmod::SampleGetDefaults FSOUND_Sample_GetDefaults = nullptr;
    fmod::SampleGetMode FSOUND_Sample_GetMode = nullptr;
    fmod::PlaySound FSOUND_PlaySound = nullptr;
    fmod::ChannelOp FSOUND_StopSound = nullptr;
    fmod::ChannelSetInt FSOUND_SetVolume = nullptr;
    fmod::ChannelSetBool FSOUND_SetPaused = nullptr;
    fmod::ChannelSetMode FSOUND_SetLoopMode = nullptr;
    fmod::ChannelOp FSOUND_IsPlaying = nullptr;
    fmod::StreamOpenFile FSOUND_Stream_OpenFile = nullptr;
    fmod::StreamClose FSOUND_Stream_Close = nullptr;
    fmod::StreamPlay FSOUND_Stream_Play = nullptr;
    fmod::MusicLoadSong FMUSIC_LoadSong = nullptr;
    fmod::ModuleOp FMUSIC_PlaySong = nullptr;
    fmod::ModuleOp FMUSIC_StopSong = nullptr;
    fmod::ModuleSetBool FMUSIC_SetLooping = nullptr;
    fmod::ModuleSetInt FMUSIC_SetOrder = nullptr;
    fmod::ModuleSetBool FMUSIC_SetPaused = nullptr;
    fmod::ModuleSetInt FMUSIC_SetMasterVolume = nullptr;
    fmod::ModuleOp FMUSIC_IsPlaying = nullptr;
};

// The process-wide instance: the first call loads library and resolves every entry point;
// later calls share it. A missing library or entry point calls fatal and gives null.
FmodInstance* AcquireFmodDll(std::shared_ptr<MusicLibrary> library, const MusicFatalError& fatal);
void ReleaseFmodDll();

}  // namespace audio
