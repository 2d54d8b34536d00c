#pragma once
// The archive-aware file layer: mounted archives whose entries shadow files on disk for reading.
// Callers normally go through the PakFile* wrappers (PakFile.h), which find the process's
// published interface; wildcard searches are operations of the interface itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/PakFormat.h"

class PakDiskSearch;

// One mounted archive, held in memory for the life of the interface.
struct PakArchive {
    std::string path;
    std::vector<uint8_t> bytes;
};

// One readable entry of an archive.
struct PakEntry {
    const PakArchive* archive = nullptr;
    std::string name;  // as the directory stores it (case and separators kept)
    PakFileTime time;
    int32_t start = 0;  // offset of the entry's first byte in the archive file
    int32_t size = 0;
};

// An open file: either an archive entry (entry set) or a file on disk (stream set).
struct PakFileHandle {
    const PakEntry* entry = nullptr;
    int32_t position = 0;
    std::FILE* stream = nullptr;
    // A disk file opened with "r" or "rt": carriage returns are skipped by GetChar and
    // GetLine, as they are for archive entries.
    bool textMode = false;
};

inline constexpr uint32_t kPakAttributeDirectory = 0x10;

// What a wildcard search reports for each match.
struct PakFindData {
    uint32_t attributes = 0;
    PakFileTime creationTime;
    PakFileTime lastAccessTime;
    PakFileTime lastWriteTime;
    uint32_t fileSizeHigh = 0;
    uint32_t fileSizeLow = 0;
    std::string fileName;  // the name without its folder
};

// State of one wildcard search: archive entries first, then the disk.
struct PakFindHandle {
    std::unique_ptr<PakDiskSearch> disk;  // set once the disk search has started
    std::string lastKey;                  // key of the last archive entry returned
    std::string pattern;                  // normalised search pattern
    PakFindHandle();
    ~PakFindHandle();
};

// The interface every file wrapper forwards to.
class PakInterfaceBase {
public:
    virtual PakFileHandle* OpenFileWide(const std::u16string& name, const std::u16string& mode) = 0;
    virtual PakFileHandle* OpenFile(const std::string& name, const std::string& mode) = 0;
    virtual int CloseFile(PakFileHandle* handle) = 0;
    virtual int Seek(PakFileHandle* handle, int32_t offset, int origin) = 0;
    virtual int32_t Tell(PakFileHandle* handle) = 0;
    virtual size_t Read(void* buffer, size_t size, size_t count, PakFileHandle* handle) = 0;
    virtual int GetChar(PakFileHandle* handle) = 0;
    virtual int UngetChar(int c, PakFileHandle* handle) = 0;
    virtual char16_t* GetLineWide(char16_t* buffer, int count, PakFileHandle* handle) = 0;
    virtual char* GetLine(char* buffer, int count, PakFileHandle* handle) = 0;
    virtual int IsEof(PakFileHandle* handle) = 0;
    // Null when nothing matches (neither in the archives nor on disk).
    virtual PakFindHandle* FindFirst(const std::string& pattern, PakFindData* findData) = 0;
    virtual bool FindNext(PakFindHandle* search, PakFindData* findData) = 0;
    virtual bool FindClose(PakFindHandle* search) = 0;

protected:
    ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase {
public:
    // Publishes itself for the wrappers when no interface is published yet.
    PakInterface();
    // Withdraws its publication, if it holds it.
    ~PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Mounts an archive file; false (and nothing mounted) for a missing, unreadable or
    // malformed archive.
    bool MountPakArchive(const std::string& path);
    // Mounts archive bytes already in memory, under the given path.
    bool MountPakArchiveBytes(const std::string& path, std::vector<uint8_t> bytes);
    // Every archive unmounted; no file of one may be open.
    void UnmountPakArchives();

    // Entries by key (the upper-cased stored name), in key order.
    const std::map<std::string, PakEntry>& Entries() const { return mEntries; }

    PakFileHandle* OpenFileWide(const std::u16string& name, const std::u16string& mode) override;
    PakFileHandle* OpenFile(const std::string& name, const std::string& mode) override;
    int CloseFile(PakFileHandle* handle) override;
    int Seek(PakFileHandle* handle, int32_t offset, int origin) override;
    int32_t Tell(PakFileHandle* handle) override;
    size_t Read(void* buffer, size_t size, size_t count, PakFileHandle* handle) override;
    int GetChar(PakFileHandle* handle) override;
    int UngetChar(int c, PakFileHandle* handle) override;
    char16_t* GetLineWide(char16_t* buffer, int count, PakFileHandle* handle) override;
    char* GetLine(char* buffer, int count, PakFileHandle* handle) override;
    int IsEof(PakFileHandle* handle) override;
    PakFindHandle* FindFirst(const std::string& pattern, PakFindData* findData) override;
    bool FindNext(PakFindHandle* search, PakFindData* findData) override;
    bool FindClose(PakFindHandle* search) override;

private:
    bool FindMatchingEntry(PakFindHandle* search, PakFindData* findData);

    std::vector<std::unique_ptr<PakArchive>> mArchives;
    std::map<std::string, PakEntry> mEntries;
};

// Mounts an archive on the process's own interface (created before the program starts).
bool MountPakArchive(const std::string& path);
// Unmounts every archive of the process's own interface.
void UnmountPakArchives();
