// The layout reader on file bytes, served as "data\data.dtm" from an archive in memory: the
// directory is read and the first four layouts it names are built, linked, stepped three
// times and destroyed. fuzz_layout_file builds every layout and steps each twenty times.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PakInterface.h"
#include "files/PakWriter.h"
#include "gui/layout/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string file(reinterpret_cast<const char*>(data), size);
    if (!BuildPakArchive({{"data\\data.dtm", file, {}}}, &archive, &error)) return 0;
    PakInterface pak;  // published for the reader's file functions
    if (!pak.MountPakArchiveBytes("fuzz.pak", std::move(archive))) __builtin_trap();

    if (OpenDataContainer()) {
        const std::vector<sLayoutDirEntry> directory = LayoutDirectory();
        for (size_t i = 0; i < directory.size() && i < 4; ++i) {
            sObjList objects;
            if (!LoadScreen(directory[i].name, objects)) continue;
            ResolveAnimationLinks(objects);
            for (int step = 0; step < 3; ++step) {
                for (sObj* object : objects) object->Update(step);
            }
            DestroyObjectList(objects);
        }
    }
    FreeLayoutData();
    return 0;
}
