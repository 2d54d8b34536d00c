#pragma once
// Reads a whole file through the archive layer (the built main.pak or the data folder).
#include <cstddef>
#include <string>

#include "files/PakFile.h"

namespace testing_support {

// The file's bytes; empty when it cannot be opened.
inline std::string ReadPakFileBytes(const std::string& path) {
    std::string bytes;
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    size_t got = 0;
    while ((got = PakFileRead(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    PakFileClose(file);
    return bytes;
}

}  // namespace testing_support
