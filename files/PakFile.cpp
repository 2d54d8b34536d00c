/*
 * One atomic pointer decides whether a call goes to an archive interface or straight to the disk
 * functions. It is read anew on each call, and both routes share one handle type, so a disk handle
 * opened before PakInterface is published still works afterwards. The pointer is not owned here:
 * an interface must be withdrawn before it is destroyed.
 */
#include "files/PakFile.h"

#include <atomic>

#include "files/PakDiskFile.h"

namespace {

// Process-private: constant-initialised, so it is valid before any static constructor runs.
std::atomic<PakInterfaceBase*> gPublishedPak{nullptr};

}  // namespace

// Acquire pairs with the release in PublishPakInterface, so a thread that sees the pointer also
// sees what was written to the interface before publication.
PakInterfaceBase* GetPakInterface() { return gPublishedPak.load(std::memory_order_acquire); }

bool PublishPakInterface(PakInterfaceBase* pak) {
    PakInterfaceBase* expected = nullptr;
    // Succeeds only while the pointer is null: of two interfaces, the first stays published.
    return gPublishedPak.compare_exchange_strong(expected, pak, std::memory_order_acq_rel);
}

void WithdrawPakInterface(PakInterfaceBase* pak) {
    PakInterfaceBase* expected = pak;
    // Does nothing when another interface is published, so destroying a second instance does not
    // cut off the first.
    gPublishedPak.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

// Without an interface only disk handles exist; an entry handle left over from a withdrawn
// interface is refused by the disk functions (no stream).

PakFileHandle* PakFileOpen(const std::string& name, const std::string& mode) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->OpenFile(name, mode);
    return OpenDiskFile(name, mode);
}

int PakFileClose(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->CloseFile(handle);
    // A leftover entry handle is still freed here, with EOF as the result.
    return CloseDiskFile(handle);
}

int PakFileSeek(PakFileHandle* handle, int32_t offset, int origin) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->Seek(handle, offset, origin);
    return SeekDiskFile(handle, offset, origin);
}

int32_t PakFileTell(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->Tell(handle);
    return TellDiskFile(handle);
}

size_t PakFileRead(void* buffer, size_t size, size_t count, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->Read(buffer, size, count, handle);
    return ReadDiskFile(buffer, size, count, handle);
}

int PakFileGetChar(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->GetChar(handle);
    return GetCharDiskFile(handle);
}

int PakFileUngetChar(int c, PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->UngetChar(c, handle);
    return UngetCharDiskFile(c, handle);
}

int PakFileEof(PakFileHandle* handle) {
    if (PakInterfaceBase* pak = GetPakInterface()) return pak->IsEof(handle);
    return IsEofDiskFile(handle);
}
