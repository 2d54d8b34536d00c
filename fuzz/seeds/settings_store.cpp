// Writes a few settings files made by the store's own formatter into the folder argv[1].
#include "platform/SettingsFile.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using platform::SettingValue;
    // Three sets: no values at all, then two four-byte values, then a mix with a 16-byte block,
    // zero-ended text, and a name holding a tab and a percent sign but no data.
    const std::vector<std::vector<SettingValue>> files = {
        {},
        {{"", "InProgress", 4, {1, 0, 0, 0}}, {"", "MusicVolume", 4, {85, 0, 0, 0}}},
        {{"Test3D", "Version", 4, {2, 0, 0, 0}},
         {"Test3D", "DisplayGUID", 3, std::vector<uint8_t>(16, 0x42)},
         {"Test3D", "FailureReason", 1, {'N', 'o', ' ', '3', 'D', 0}},
         {"", "Odd\tName%", 1, {}}},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        // The stream creates the file but no directories, so the folder must exist beforehand.
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary);
        out << platform::FormatSettingsFile(files[i]);
    }
    return 0;
}
