#pragma once
// File functions of the game's data readers (layout, text table, INI files, profiles, high
// scores, effect files). Every path goes through the archive layer (reads are served from
// mounted archives first) and the path resolver. Thread rule: any thread; each stream belongs
// to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PakFileHandle;

using GameFileHandle = PakFileHandle;

enum : int32_t { kFileRead = 1, kFileWrite = 2, kFileUpdate = 3 };

// Opens "rb" (1), "wb" (2) or "r+b" (3); null on failure or for another mode.
GameFileHandle* OpenFileByMode(const std::string& path, int32_t mode);
void CloseFile(GameFileHandle* stream);
// Length in bytes; the position is back at the start afterwards. -1 on failure.
int32_t GetFileSize(GameFileHandle* stream);
bool SeekFile(GameFileHandle* stream, int32_t offset);
// Reads from the current position towards the end of the file, at most `capacity` bytes, in
// reads of 20 bytes; stops at the end, on an error or when the buffer is full. Returns the
// bytes read.
int32_t ReadToEnd(GameFileHandle* stream, uint8_t* buffer, int32_t capacity);
// Reads `length` bytes at `offset`; stops early at the end of the file or on any read that
// gives nothing. Returns the bytes read.
int32_t ReadFileBlock(GameFileHandle* stream, int32_t offset, uint8_t* buffer, int32_t length);
// Writes count elements; true when all were written.
bool WriteBytes(GameFileHandle* stream, const void* data, size_t elementSize, size_t count);

// A whole file in memory.
struct sFileBuffer {
    std::string path;
    int32_t size = 0;
    std::vector<uint8_t> data;
};

// Reads the file named by buffer.path; true when it exists and is not empty (size and data
// set). An empty or missing file leaves the buffer empty.
bool LoadFileBuffer(sFileBuffer& buffer);
void FreeFileBuffer(sFileBuffer& buffer);

// The file names (without folder) matching a wildcard such as "data\animations\*.atxt", from
// the mounted archives and the disk, without duplicates, sorted byte-wise.
std::vector<std::string> FindDataFiles(const std::string& pattern);
