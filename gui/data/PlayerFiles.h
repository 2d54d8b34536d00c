#pragma once
// Where the player files live and how they are written. They live in the per-user data
// folder (the program's own folder is not writable once installed), and every save replaces
// the file whole: a temporary file beside it, flushed and synced, renamed over it. A failed
// save is reported and leaves the old file. Thread rule: any thread.
#include <cstdint>
#include <string>
#include <vector>

// The path of a player file ("profile.dat", "highscore.dat", "data.dat") in the product's
// per-user data folder, which is made when missing; "" when there is no usable folder.
std::string PlayerFilePath(const std::string& productName, const std::string& fileName);

// Replaces the file with the bytes; false when it could not (the old file is untouched).
bool SavePlayerFile(const std::string& path, const std::vector<uint8_t>& bytes);
