// AU reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "framework/audio/SoundReaders.h"

// Decodes the input from memory and traps if a successful read leaves invalid PCM.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    audio::SoundMemorySource source(data, size);
    platform::AudioPcm pcm;
    // A refused input passes, whatever pcm then holds.
    if (audio::ReadAu(source, pcm) && !pcm.IsValid()) __builtin_trap();
    return 0;
}
