#pragma once
// Folder trees and file times. Paths are written as the data writes them and go through the
// platform's path resolver before they touch the file system.
#include <cstdint>
#include <string>

// Creates every folder along the path, then the path itself; failures are ignored.
void MakeDirectoryPath(const std::string& path);

// Deletes a folder with everything in it. True only when every entry and the folder went;
// false with nothing removed when the folder cannot be listed. Symbolic links are removed
// as links: nothing is deleted through them.
bool DeleteDirectoryTree(const std::string& path);

// Seconds since 1970-01-01 UTC of the last write; 0 when the file is not found.
int64_t GetFileModifiedTime(const std::string& path);
