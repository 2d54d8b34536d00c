// Seeds for fuzz_ogg: short Ogg Vorbis files, mono and stereo, made by oggenc from WAV files
// of a tone (nothing is written when oggenc is not installed). Each seed starts with the
// fuzz target's knob byte.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/SoundFiles.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (std::system("command -v oggenc > /dev/null 2>&1") != 0) return 0;
    const std::filesystem::path folder(argv[1]);
    for (uint32_t channels : {1u, 2u}) {
        std::vector<int16_t> samples;
        for (int i = 0; i < 2000 * int(channels); ++i) samples.push_back(int16_t(8000 * std::sin(i * 0.05)));
        sound_files::WavLayout layout;
        layout.channels = channels;
        layout.rate = 8000;
        const std::filesystem::path wav = folder / "seed.wav.tmp";
        const std::filesystem::path ogg = folder / "seed.ogg.tmp";
        std::ofstream(wav, std::ios::binary) << sound_files::Wav(sound_files::Samples16(samples), layout);
        const std::string command = "oggenc -Q -q 0 -o '" + ogg.string() + "' '" + wav.string() + "'";
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(ogg, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::ofstream(folder / ("seed" + std::to_string(channels) + ".ogg"), std::ios::binary)
                << char(channels * 40) << bytes;
        }
        std::filesystem::remove(wav);
        std::filesystem::remove(ogg);
    }
    return 0;
}
