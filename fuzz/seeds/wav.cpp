// Seeds for fuzz_wav: small WAV files written by the cache writer (key 0 leaves the data
// plain) in each sample format.
#include <filesystem>
#include <fstream>

#include "framework/audio/SoundReaders.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int n = 0;
    for (int channels : {1, 2})
        for (int bits : {8, 16}) {
            platform::AudioPcm pcm;
            pcm.channels = channels;
            pcm.bits = bits;
            pcm.rate = 22050;
            for (int i = 0; i < 32; ++i) pcm.bytes.push_back(uint8_t(i * 7));
            auto file = audio::MakeSoundCacheFile(pcm, "sounds\\seed.ogg", 0, 0);
            std::ofstream(std::filesystem::path(argv[1]) / ("seed" + std::to_string(n++) + ".wav"), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        }
    return 0;
}
