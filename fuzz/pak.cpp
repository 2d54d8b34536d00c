// Archive mounting and every kind of entry read, on archive bytes from the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/PakInterface.h"

namespace {

void ExerciseEntry(PakInterface& pak, PakFileHandle* h) {
    char buffer[64];
    while (pak.Read(buffer, 3, 5, h) > 0) {
    }
    pak.Read(buffer, 1, sizeof buffer, h);
    pak.Seek(h, -7, SEEK_END);
    pak.UngetChar('x', h);
    while (pak.GetChar(h) != EOF) {
    }
    pak.IsEof(h);
    pak.Seek(h, 0, SEEK_SET);
    while (pak.GetLine(buffer, sizeof buffer, h)) {
    }
    // A byte total that overflows is cut to what the entry has left.
    std::vector<char> whole(static_cast<size_t>(h->entry->size) + 1);
    pak.Seek(h, 1, SEEK_SET);
    pak.Read(whole.data(), SIZE_MAX / 2, 4, h);
    pak.Tell(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PakInterface pak;
    if (!pak.MountPakArchiveBytes("fuzz.pak", std::vector<uint8_t>(data, data + size))) return 0;
    for (const auto& [key, entry] : pak.Entries()) {
        PakFileHandle direct;
        direct.entry = &entry;
        ExerciseEntry(pak, &direct);
        if (PakFileHandle* h = pak.OpenFile(entry.name, "r")) {
            if (h->entry) ExerciseEntry(pak, h);
            pak.CloseFile(h);
        }
    }
    PakFindData found;
    if (PakFindHandle* search = pak.FindFirst("*.*", &found)) {
        for (int i = 0; i < 1000 && pak.FindNext(search, &found); ++i) {
        }
        pak.FindClose(search);
    }
    return 0;
}
