// MP3 reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/audio/SoundReaders.h"

// Decodes the input from memory and traps only if ReadMp3 reports success with PCM failing
// IsValid; rejected input passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::AudioPcm pcm;
    if (audio::ReadMp3(std::make_unique<audio::SoundMemorySource>(data, size), pcm) && !pcm.IsValid())
        __builtin_trap();
    return 0;
}
