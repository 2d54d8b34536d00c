#pragma once
// Reads a game data file whole through the archive layer: entries of the mounted archives
// first, then the data folder, every disk path through the path resolver (data paths mix '\'
// and letter case). Thread rule: any thread; it shares nothing.
#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be opened or read; bytes is then empty.
bool ReadWholeDataFile(const std::string& path, std::vector<uint8_t>& bytes);
