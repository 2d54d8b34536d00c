/*
 * Decodes sound files to PCM by letting FMOD load a sample, locking its memory and copying the
 * bytes out; nothing is played through FMOD here. Create acquires the shared table and starts the
 * library, LoadFmodSound does one file at a time, and the destructor shuts FMOD down.
 * EnableFmodSounds ties that lifetime to the loader callback it stores in the options.
 */
#include "framework/audio/FmodSoundDecoder.h"

#include <algorithm>
#include <cstring>

namespace audio {

std::shared_ptr<FmodSoundDecoder> FmodSoundDecoder::Create(void* window, std::shared_ptr<MusicLibrary> library,
                                                           const MusicFatalError& fatal) {
    FmodInstance* fmod = AcquireFmodDll(std::move(library), fatal);
    if (!fmod) return nullptr;
    // The set-up results are not checked: a library that failed to start loads no sample, and
    // each load reports that failure itself.
    fmod->FSOUND_SetHWND(window);
    // The buffer size has to be set before FSOUND_Init, because FMOD takes it up when it starts.
    fmod->FSOUND_SetBufferSize(200);
    fmod->FSOUND_Init(44100, 64, 2);
    return std::shared_ptr<FmodSoundDecoder>(new FmodSoundDecoder(fmod));
}

FmodSoundDecoder::~FmodSoundDecoder() {
    // Close comes first: the release may delete the table this pointer is read from.
    mFmod->FSOUND_Close();
    ReleaseFmodDll();
}

bool FmodSoundDecoder::LoadFmodSound(const std::string& path, platform::AudioPcm& out) {
    fmod::Sample* sample = mFmod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
    if (!sample) return false;
    const uint32_t mode = mFmod->FSOUND_Sample_GetMode(sample);
    int32_t rate = 0;
    mFmod->FSOUND_Sample_GetDefaults(sample, &rate, nullptr, nullptr, nullptr);
    platform::AudioPcm pcm;
    pcm.channels = (mode & fmod::kMono) ? 1 : 2;
    pcm.bits = (mode & fmod::kBits8) ? 8 : 16;
    pcm.rate = rate;
    // The length is in frames, so 44100 frames at 4 bytes each give 176400 bytes. The product is
    // taken in 64 bits so that it cannot wrap before the range check below.
    const uint64_t size = uint64_t(mFmod->FSOUND_Sample_GetLength(sample)) * uint64_t(pcm.BlockAlign());
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0, length2 = 0;
    bool ok = size > 0 && size <= uint64_t(INT32_MAX) &&
              mFmod->FSOUND_Sample_Lock(sample, 0, int32_t(size), &part1, &part2, &length1, &length2) != 0;
    if (ok) {
        // Filled with silence first (0x80 is the middle of unsigned 8-bit data), so a locked part
        // shorter than asked leaves a quiet tail.
        pcm.bytes.assign(size_t(size), pcm.bits == 8 ? 0x80 : 0);
        std::memcpy(pcm.bytes.data(), part1, std::min<size_t>(length1, size_t(size)));
        mFmod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
    }
    // The sample is freed on success and failure alike, and out is written only after the validity
    // check.
    mFmod->FSOUND_Sample_Free(sample);
    if (!ok || !pcm.IsValid()) return false;
    out = std::move(pcm);
    return true;
}

bool EnableFmodSounds(SoundManagerOptions& options, void* window, std::shared_ptr<MusicLibrary> library,
                      const MusicFatalError& fatal) {
    std::shared_ptr<FmodSoundDecoder> decoder = FmodSoundDecoder::Create(window, std::move(library), fatal);
    if (!decoder) return false;
    // The lambda's shared_ptr is what keeps FMOD open; destroying the last copy of the callback
    // closes it.
    options.mp3Loader = [decoder](const std::string& path, platform::AudioPcm& out) {
        return decoder->LoadFmodSound(path, out);
    };
    return true;
}

}  // namespace audio
