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

// The file alone in a folder of its own: a damaged file is kept aside beside it, and those
// copies go with each input.
struct TempFile {
    std::string folder;
    std::string path;
    TempFile() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        folder = std::string(base) + "/vorn-fuzz-data-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        path = folder + "/data.dat";
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    file.Empty();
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
