#pragma once
// File access of the image loaders and writers.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ImageLib {

// Reads a whole image file the way every loader but the TGA one does. False when the file
// cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

// Reads a whole file from disk with the C runtime (TGA files are never taken from the archive).
// out may hold an earlier file: its room is reused. On failure out is empty.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& out);


}  // namespace ImageLib
