// Seeds for fuzz_sound_cache: cache files written by the cache writer.
#include <filesystem>
#include <fstream>

#include "framework/audio/SoundReaders.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int n = 0;
    // Two keys by two channel counts give cache0 to cache3; cache2, for example, is key 0 with one
    // channel.
    for (uint8_t key : {uint8_t(0x5A), uint8_t(0)})
        for (int channels : {1, 2}) {
            platform::AudioPcm pcm;
            pcm.channels = channels;
            pcm.rate = 44100;
            for (int i = 0; i < 64; ++i) pcm.bytes.push_back(uint8_t(i * 3));
            // The time equals the one the fuzz target's lookup returns, so these files count as
            // matching their source.
            auto file = audio::MakeSoundCacheFile(pcm, "sounds\\hit.au", 0x01D0000000000000ull, key);
            std::ofstream(std::filesystem::path(argv[1]) / ("cache" + std::to_string(n++) + ".wav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        }
    return 0;
}
