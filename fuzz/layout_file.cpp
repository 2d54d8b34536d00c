// The layout reader on file bytes from the fuzzer, served as "data\data.dtm" from an archive
// entry: every layout of the directory is built, linked, stepped and destroyed.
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
        for (const sLayoutDirEntry& entry : directory) {
            sObjList objects;
            if (!LoadScreen(entry.name, objects)) continue;
            ResolveAnimationLinks(objects);
            for (int step = 0; step < 20; ++step) {
                for (sObj* object : objects) object->Update(step);
            }
            DestroyObjectList(objects);
        }
    }
    FreeLayoutData();
    return 0;
}
