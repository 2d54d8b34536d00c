// The game's sound table ("sound.ini") on arbitrary bytes, read through the INI reader: every
// section becomes an entry, links name only earlier entries, and playing each name (with the
// variants picked by the generator) gives a sound or none without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/data/IniFile.h"
#include "gui/tables/sSoundTable.h"
#include "tests/support/QuietGuiServices.h"

namespace {

struct TempFile {
    std::string path;
    TempFile() {
        const char* folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/vorn-fuzz-sounds-" + std::to_string(getpid()) + ".ini";
    }
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFile file;
    static QuietGuiServices services(64, 64, 4, 8);
    SetGuiServices(&services);
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    FreeIniCache();
    sSoundTable table;
    table.Load(file.path);
    for (const sSoundEntry& entry : table.Entries()) {
        if (table.Find(entry.name) == nullptr) __builtin_trap();
        for (const sSoundEntry* variant : entry.variants)
            if (variant == &entry) __builtin_trap();  // a link names an earlier entry only
        for (int i = 0; i < 3; ++i) (void)table.Play(entry.name);
    }
    (void)table.Play("");
    return 0;
}
