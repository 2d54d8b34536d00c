// Writes small TGA files of every depth and orientation into the folder argv[1].
#include "tests/support/TgaTestEncoder.h"

#include <cstdio>
#include <fstream>
#include <string>

using testing_support::EncodeTga;
using testing_support::TgaTestFile;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<uint32_t> pixels;
    // Each step changes all four bytes, so swapped channels or rows show up; the last pixel, 11 *
    // 0x15253545 = 0xE89949F7, still fits 32 bits.
    for (uint32_t i = 0; i < 12; ++i) pixels.push_back(i * 0x15253545u);
    // Each file has 4 * 3 = 12 pixels. In the last one the values are indices 0 to 2 into its
    // three-colour palette; the other 8-bit file has no palette and repeats the value 7.
    const TgaTestFile files[] = {
        {4, 3, 32, false, "", {}, pixels},
        {4, 3, 24, true, "id", {}, pixels},
        {4, 3, 16, false, "", {}, pixels},
        {4, 3, 8, true, "", {}, std::vector<uint32_t>(12, 7)},
        {4, 3, 8, false, "", {0x000000, 0xFF8000, 0x00FF80}, {0, 1, 2, 1, 0, 2, 2, 1, 0, 0, 1, 2}},
    };
    int n = 0;
    for (const TgaTestFile& file : files) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".tga", std::ios::binary);
        const std::string bytes = EncodeTga(file);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
