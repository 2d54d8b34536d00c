// Decoded-sound cache files: read (their source time always matching), then written back
// and read again to the same sound.
#include <cstddef>
#include <cstdint>

#include "framework/audio/SoundReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    audio::SoundMemorySource source(data, size);
    platform::AudioPcm pcm;
    std::string source_name;
    auto lookup = [&](const std::string& name) {
        source_name = name;
        return uint64_t(0x01D0000000000000ull);
    };
    if (!audio::ReadWav(source, pcm, lookup)) return 0;
    audio::SoundMemorySource again(audio::MakeSoundCacheFile(pcm, source_name, 0x01D0000000000000ull, 0x5A));
    platform::AudioPcm back;
    if (!audio::ReadWav(again, back, lookup) || back.bytes != pcm.bytes || back.rate != pcm.rate) __builtin_trap();
    return 0;
}
