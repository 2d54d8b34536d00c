#include "gui/data/DataFile.h"

#include "framework/resources/PakFile.h"

bool ReadWholeDataFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (!file) return false;
    // Read until a read gives nothing, so a size that changed since the open does no harm.
    uint8_t chunk[16384];
    for (;;) {
        const size_t got = PakFileRead(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    PakFileClose(file);
    return true;
}
