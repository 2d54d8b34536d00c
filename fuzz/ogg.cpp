// Ogg Vorbis on arbitrary bytes, both ways the program reads it: decoded whole as a sound
// effect, and as a music stream read in blocks with seeks in between. The first byte picks
// the block size and seek target; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/audio/OggStream.h"
#include "framework/audio/SoundReaders.h"

// Tremor itself loses a few bytes on some broken headers, however the file is closed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t knobs = data[0];
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;

    platform::AudioPcm pcm;
    if (audio::ReadOgg(std::make_unique<audio::SoundMemorySource>(file, fileSize), pcm) && !pcm.IsValid())
        __builtin_trap();

    auto stream = audio::OpenOggStream(std::make_unique<audio::SoundMemorySource>(file, fileSize));
    if (!stream) return 0;
    if (stream->Channels() != 1 && stream->Channels() != 2) __builtin_trap();
    const size_t frames = 1 + knobs % 512;
    std::vector<int16_t> block(frames * size_t(stream->Channels()));
    // Bounded: a stream that never ends must not hold the fuzzer.
    for (int i = 0; i < 64; ++i) {
        const size_t got = stream->Read(block.data(), frames);
        if (got > frames) __builtin_trap();
        if (i == 8) stream->Seek(uint64_t(knobs) * 37);
        if (got == 0 && i > 8) break;
    }
    return 0;
}
