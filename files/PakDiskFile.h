#pragma once
// Files on disk behind the archive layer: opened through the path resolver, and in text
// mode ("r", "rt") read like archive entries (carriage returns skipped).
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/PakInterface.h"

// True for "r", "rb" and "rt" in any letter case: the modes archive entries serve.
bool IsPakReadMode(const std::string& mode);

PakFileHandle* OpenDiskFile(const std::string& name, const std::string& mode);
int CloseDiskFile(PakFileHandle* handle);
int SeekDiskFile(PakFileHandle* handle, int32_t offset, int origin);
int32_t TellDiskFile(PakFileHandle* handle);
size_t ReadDiskFile(void* buffer, size_t size, size_t count, PakFileHandle* handle);
int GetCharDiskFile(PakFileHandle* handle);
int UngetCharDiskFile(int c, PakFileHandle* handle);
char* GetLineDiskFile(char* buffer, int count, PakFileHandle* handle);
int IsEofDiskFile(PakFileHandle* handle);
