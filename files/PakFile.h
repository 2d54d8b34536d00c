#pragma once
// Stream-like file functions over the process's archive interface. Each forwards to the
// published PakInterface; when none is published they act on plain files on disk.
// Read modes "r", "rb" and "rt" are served from mounted archives first.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/PakInterface.h"

// The published interface, or null.
PakInterfaceBase* GetPakInterface();
// Publishes the interface unless one is published already; true when it was published.
bool PublishPakInterface(PakInterfaceBase* pak);
// Withdraws the publication when it is this interface.
void WithdrawPakInterface(PakInterfaceBase* pak);

PakFileHandle* PakFileOpen(const std::string& name, const std::string& mode);
int PakFileClose(PakFileHandle* handle);
int PakFileSeek(PakFileHandle* handle, int32_t offset, int origin);
int32_t PakFileTell(PakFileHandle* handle);
size_t PakFileRead(void* buffer, size_t size, size_t count, PakFileHandle* handle);
int PakFileGetChar(PakFileHandle* handle);
int PakFileUngetChar(int c, PakFileHandle* handle);
int PakFileEof(PakFileHandle* handle);
