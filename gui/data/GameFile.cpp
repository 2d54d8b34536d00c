/*
 * Opens, measures, reads, writes and lists data files, answering a null stream with a failure
 * value instead of using it. LoadFileBuffer runs the whole chain of open, size, read and close.
 * FindDataFiles asks the pak interface when there is one and lists the disk folder otherwise.
 * Reads go through the pak functions, while WriteBytes goes straight to the C stream inside the
 * handle.
 */
#include "gui/data/GameFile.h"

#include <algorithm>
#include <cstdio>

#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "platform/FileSystem.h"

namespace {
constexpr int32_t kReadChunk = 20;
}

GameFileHandle* OpenFileByMode(const std::string& path, int32_t mode) {
    switch (mode) {
        case kFileRead: return PakFileOpen(path, "rb");
        case kFileWrite: return PakFileOpen(path, "wb");
        case kFileUpdate: return PakFileOpen(path, "r+b");
        default: return nullptr;
    }
}

void CloseFile(GameFileHandle* stream) {
    if (stream != nullptr) PakFileClose(stream);
}

int32_t GetFileSize(GameFileHandle* stream) {
    if (stream == nullptr) return -1;
    // The reading position is lost here, so ask for the size before reading starts.
    if (PakFileSeek(stream, 0, SEEK_END) != 0) return -1;
    const int32_t size = PakFileTell(stream);
    PakFileSeek(stream, 0, SEEK_SET);
    return size;
}

bool SeekFile(GameFileHandle* stream, int32_t offset) {
    return stream != nullptr && offset >= 0 && PakFileSeek(stream, offset, SEEK_SET) == 0;
}

int32_t ReadToEnd(GameFileHandle* stream, uint8_t* buffer, int32_t capacity) {
    if (stream == nullptr || buffer == nullptr) return 0;
    int32_t total = 0;
    while (total < capacity) {
        // The last read is cut to the room left: a capacity of 50 is read as 20, 20 and 10, so the
        // buffer is never overrun.
        const int32_t chunk = std::min(kReadChunk, capacity - total);
        const size_t got = PakFileRead(buffer + total, 1, static_cast<size_t>(chunk), stream);
        // A read shorter than asked does not end the loop; only one that gives nothing does.
        if (got == 0) break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

int32_t ReadFileBlock(GameFileHandle* stream, int32_t offset, uint8_t* buffer, int32_t length) {
    if (stream == nullptr || buffer == nullptr || length <= 0) return 0;
    if (!SeekFile(stream, offset)) return 0;
    int32_t total = 0;
    while (total < length) {
        const int32_t chunk = std::min(kReadChunk, length - total);
        const size_t got = PakFileRead(buffer + total, 1, static_cast<size_t>(chunk), stream);
        // The end of the file, or an error: nothing more will come.
        if (got == 0) break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

bool WriteBytes(GameFileHandle* stream, const void* data, size_t elementSize, size_t count) {
    // A handle can exist without a C stream of its own, and then there is nothing to write to.
    if (stream == nullptr || stream->stream == nullptr) return false;
    if (count == 0 || elementSize == 0) return true;
    return std::fwrite(data, elementSize, count, stream->stream) == count;
}

bool LoadFileBuffer(sFileBuffer& buffer) {
    // Only the path survives, so a failed load cannot leave the bytes of an earlier one behind.
    FreeFileBuffer(buffer);
    GameFileHandle* stream = OpenFileByMode(buffer.path, kFileRead);
    if (stream == nullptr) return false;
    const int32_t size = GetFileSize(stream);
    if (size > 0) {
        buffer.data.resize(static_cast<size_t>(size));
        const int32_t got = ReadToEnd(stream, buffer.data.data(), size);
        // Trimmed to what was really read, so that size and data.size() agree after a short read.
        buffer.data.resize(static_cast<size_t>(got));
        buffer.size = got;
    }
    CloseFile(stream);
    if (buffer.size == 0) buffer.data = {};
    return buffer.size != 0;
}

void FreeFileBuffer(sFileBuffer& buffer) {
    buffer.data = {};
    buffer.size = 0;
}

std::vector<std::string> FindDataFiles(const std::string& pattern) {
    std::vector<std::string> names;
    if (PakInterfaceBase* pak = GetPakInterface()) {
        PakFindData found;
        PakFindHandle* search = pak->FindFirst(pattern, &found);
        if (search != nullptr) {
            // FindFirst has already filled in the first entry, so it is handled before FindNext is
            // asked.
            do {
                if ((found.attributes & kPakAttributeDirectory) == 0) names.push_back(found.fileName);
            } while (pak->FindNext(search, &found));
            pak->FindClose(search);
        }
    } else {
        std::vector<platform::FolderEntry> entries;
        if (platform::ListFolder(pattern, entries)) {
            for (const platform::FolderEntry& e : entries) {
                if (!e.isFolder) names.push_back(e.name);
            }
        }
    }
    // unique drops only neighbours that are equal, so the sort must come first. It also fixes the
    // order in which callers go through the files.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
