#include "graphics/imagefiles/ImageLibFiles.h"

#include "files/PakFile.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ImageLib {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    // Through the archive layer: the mounted "main.pak" first, then the data folder.
    out.clear();
    PakFileHandle* file = PakFileOpen(path, "rb");
    if (!file) {
        return false;
    }
    bool ok = PakFileSeek(file, 0, SEEK_END) == 0;
    const int32_t size = ok ? PakFileTell(file) : -1;
    ok = size >= 0 && PakFileSeek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            out.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok && !out.empty()) {
        ok = PakFileRead(out.data(), 1, out.size(), file) == out.size();
    }
    PakFileClose(file);
    if (!ok) {
        out.clear();
    }
    return ok;
}

bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& out) {
    // Regular files only; a name holding a zero byte is refused.
    std::FILE* file = platform::OpenFile(path, "rb");
    if (!file) {
        out.clear();
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        // Resized from what the vector holds: a buffer handed back for reuse is filled only
        // where it grows, and every byte kept is read over below.
        try {
            out.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok && !out.empty()) {
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok) {
        out.clear();
    }
    return ok;
}


}  // namespace ImageLib
