// Seeds for fuzz_mp3: short runs of silent MPEG-1 layer III frames, mono and stereo, one
// behind an ID3v2 tag.
#include <filesystem>
#include <fstream>

#include "tests/support/SoundFiles.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    write("mono.mp3", sound_files::SilentMp3(4, false));
    write("stereo.mp3", sound_files::SilentMp3(4, true));
    std::string tag = "ID3";
    tag += std::string("\x03\x00\x00\x00\x00\x00\x0a", 7);
    tag += std::string(10, '\0');
    write("tagged.mp3", tag + sound_files::SilentMp3(3, false));
    return 0;
}
