// The player's opaque data records ("data.dat") on arbitrary bytes, read from a file as the
// program reads them: only whole records load, in file order, each a copy of its bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileRecords.h"

namespace {

struct TempFile {
    std::string path;
    TempFile() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/vorn-fuzz-data-" + std::to_string(getpid()) + ".dat";
    }
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    std::ofstream(file.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // The file is there: it reads unless it is empty.
    if (LoadDataRecords(file.path) != (size != 0)) __builtin_trap();
    if (gDataRecords.size() != size / kDataRecordSize) __builtin_trap();
    for (size_t i = 0; i < gDataRecords.size(); ++i)
        if (!std::equal(gDataRecords[i].bytes.begin(), gDataRecords[i].bytes.end(), data + i * kDataRecordSize))
            __builtin_trap();
    ClearDataRecords();
    return 0;
}
