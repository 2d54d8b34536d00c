#pragma once
// Builds archives that PakInterface mounts.
#include <cstdint>
#include <string>
#include <vector>

#include "files/PakFormat.h"

struct PakWriterEntry {
    std::string name;  // relative path with '\' separators, at most 255 bytes
    std::string data;
    PakFileTime time;
};

// The archive bytes (scrambled) for the entries, in the given order. False with an error
// text when an entry cannot be stored (name too long, archive beyond the 32-bit range).
bool BuildPakArchive(const std::vector<PakWriterEntry>& entries, std::vector<uint8_t>* out, std::string* error);

// Every file under a folder, named by its path relative to the folder with '\' separators,
// in sorted name order.
bool CollectPakFolder(const std::string& folder, std::vector<PakWriterEntry>* entries, std::string* error);

// Writes an archive file through a temporary file that replaces the target when complete.
bool WritePakArchive(const std::string& path, const std::vector<PakWriterEntry>& entries, std::string* error);
