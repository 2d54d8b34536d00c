// Seeds for fuzz_disk_files: an XML file with carriage returns, a WAV file, a TGA file and an
// archive holding text, each behind knob bytes that name the file and pick each read mode.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/PakWriter.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TgaTestEncoder.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    std::vector<uint8_t> archive;
    std::string error;
    BuildPakArchive({{"a.txt", "one\r\ntwo\r\n", {}}, {"b\\c.xml", "<c x=\"1\"/>", {}}}, &archive, &error);
    const std::string files[] = {
        "<?xml version=\"1.0\"?>\r\n<root a=\"1\">\r\n  <item>text</item>\r\n</root>\r\n",
        sound_files::Wav(sound_files::Samples16({1, -1, 300, -300})),
        testing_support::EncodeTga({2, 2, 24, false, "", {}, {0x112233, 0x445566, 0x778899, 0xAABBCC}}),
        std::string(archive.begin(), archive.end()),
    };
    int n = 0;
    for (const std::string& file : files) {
        // Knob values 0 and 1 name the file itself; 0, 8 and 16 pick "rb", "r" and "rt".
        for (char knob : {char(0), char(9), char(16)}) {
            std::ofstream(folder / ("seed" + std::to_string(n++)), std::ios::binary) << knob << file;
        }
    }
    return 0;
}
