/*
 * Mounting parses an archive's directory into one map from key to entry, while the file's bytes
 * stay scrambled in memory and are decoded as they are read. Opening for reading looks in that map
 * first and falls back to disk; every later call on the handle checks whether it has an entry and
 * otherwise goes to the matching disk function. Entries point into their archive and handles point
 * into the map, so both must outlive any open entry handle. Searches walk the same map in key
 * order before they turn to the disk.
 */
#include "files/PakInterface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/PakDiskFile.h"
#include "files/PakDiskSearch.h"
#include "files/PakFile.h"
#include "files/PakPath.h"
#include "platform/FileSystem.h"

// Defined here, where PakDiskSearch is a complete type: the unique_ptr member needs that to delete
// it.
PakFindHandle::PakFindHandle() = default;
PakFindHandle::~PakFindHandle() = default;

namespace {

// Independent of the host's byte order: C0 4A C0 BA gives 0xBAC04AC0. The casts come before the
// shifts so that a high top byte is not shifted into a sign bit.
uint32_t LittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads exactly `size` bytes through an entry handle.
bool ReadExact(PakInterface& pak, PakFileHandle& handle, void* buffer, size_t size) {
    return size == 0 || pak.Read(buffer, 1, size, &handle) == size;
}

}  // namespace

// A second instance is not published, but can still be used directly.
PakInterface::PakInterface() { PublishPakInterface(this); }

PakInterface::~PakInterface() { WithdrawPakInterface(this); }

bool PakInterface::MountPakArchive(const std::string& path) {
    // The same archive mounted again keeps its one copy.
    for (const auto& archive : mArchives)
        if (archive->path == path) return true;
    if (!platform::IsRegularFile(path)) return false;
    std::ifstream in(platform::ResolvePath(path), std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Entry sizes and offsets are signed 32-bit: a larger file cannot be an archive.
    if (size < 0 || size > INT32_MAX) return false;
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and is refused later, when its header cannot be read.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    return MountPakArchiveBytes(path, std::move(bytes));
}

void PakInterface::UnmountPakArchives() {
    // Entries hold raw pointers to the archives, so they go first.
    mEntries.clear();
    mArchives.clear();
}

// Nothing reaches mEntries or mArchives until the whole directory has been checked, so a failure
// at any point leaves the earlier mounts as they were.
bool PakInterface::MountPakArchiveBytes(const std::string& path, std::vector<uint8_t> bytes) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    auto archive = std::make_unique<PakArchive>();
    archive->path = path;
    archive->bytes = std::move(bytes);
    const int32_t fileSize = static_cast<int32_t>(archive->bytes.size());

    // The archive itself is an entry: its directory is read (and unscrambled) through it.
    PakEntry self;
    // The archive lives on the heap, so this pointer stays valid when the unique_ptr moves into
    // mArchives.
    self.archive = archive.get();
    self.name = path;
    self.start = 0;
    self.size = fileSize;
    PakFileHandle directory;
    directory.entry = &self;

    uint8_t header[8];
    if (!ReadExact(*this, directory, header, sizeof header)) return false;
    if (LittleEndian32(header) != kPakMagic || LittleEndian32(header + 4) != kPakVersion) return false;

    std::vector<std::pair<std::string, PakEntry>> records;
    int64_t runningOffset = 0;
    uint8_t flags = 0;
    // Also ends when the file runs out without an end marker; the size check after the loop then
    // passes only if the entries hold no bytes.
    while (Read(&flags, 1, 1, &directory) == 1 && !(flags & kPakEndOfDirectory)) {
        uint8_t nameLength = 0;
        // One byte longer than the longest name and zero-filled, so a terminator always remains.
        char name[kPakMaxNameLength + 1] = {};
        uint8_t fields[12];
        if (!ReadExact(*this, directory, &nameLength, 1) || !ReadExact(*this, directory, name, nameLength) ||
            !ReadExact(*this, directory, fields, sizeof fields)) {
            return false;  // a record cut short by the end of the file
        }
        PakEntry entry;
        entry.archive = archive.get();
        entry.name = name;  // up to the first zero byte, as a C string
        entry.size = static_cast<int32_t>(LittleEndian32(fields));
        entry.time = {LittleEndian32(fields + 4), LittleEndian32(fields + 8)};
        // A stored size above INT32_MAX turns negative in the cast and is refused.
        if (entry.size < 0) return false;
        // Offsets relative to the data start for now; every entry must fit the file.
        if (runningOffset + entry.size > fileSize) return false;
        // The check above keeps the offset within the file size, so it fits 32 bits.
        entry.start = static_cast<int32_t>(runningOffset);
        runningOffset += entry.size;
        records.emplace_back(PakKeyFromName(entry.name), std::move(entry));
    }
    // The data follows the end marker directly. With one record named "A.TXT" the directory ends
    // at 8 + (1 + 1 + 5 + 12) + 1 = 28; if that entry has 10 bytes, the file needs at least 38.
    const int64_t dataStart = directory.position;
    if (dataStart + runningOffset > fileSize) return false;

    for (auto& [key, entry] : records) {
        entry.start = static_cast<int32_t>(dataStart + entry.start);
    }
    // The archive can thus be opened under its own path and reads unscrambled. Assigning also lets
    // a later mount replace entries of an earlier one with the same key.
    mEntries.insert_or_assign(PakKeyFromName(path), self);
    for (auto& [key, entry] : records) {
        mEntries.insert_or_assign(key, std::move(entry));  // a later record wins
    }
    mArchives.push_back(std::move(archive));
    return true;
}

PakFileHandle* PakInterface::OpenFileWide(const std::u16string&, const std::u16string&) { return nullptr; }

PakFileHandle* PakInterface::OpenFile(const std::string& name, const std::string& mode) {
    // Entry names are C strings, so a name holding a zero byte names nothing; one ending in a
    // separator names a folder, never an entry.
    if (name.find('\0') != std::string::npos) return nullptr;
    if (IsPakReadMode(mode) && !name.empty() && (name.back() == '/' || name.back() == '\\')) return nullptr;
    if (IsPakReadMode(mode)) {
        // Only read modes look here, so writing always goes to disk, even for a name that an
        // archive holds.
        const auto it = mEntries.find(NormalizePakPath(name));
        if (it != mEntries.end()) {
            auto* handle = new PakFileHandle;
            // Map nodes do not move when other entries are added, so the pointer holds until the
            // archives are unmounted.
            handle->entry = &it->second;
            return handle;
        }
    }
    return OpenDiskFile(name, mode);
}

int PakInterface::CloseFile(PakFileHandle* handle) {
    if (!handle) return EOF;
    if (handle->entry) {
        delete handle;
        return 0;
    }
    // The result of fclose is not passed on: any non-null handle gives 0.
    CloseDiskFile(handle);
    return 0;
}

int PakInterface::Seek(PakFileHandle* handle, int32_t offset, int origin) {
    if (!handle) return -1;
    if (!handle->entry) return SeekDiskFile(handle, offset, origin);
    const int64_t size = handle->entry->size;
    int64_t position = handle->position;
    if (origin == SEEK_SET) {
        position = offset;
    } else if (origin == SEEK_CUR) {
        position += offset;
    } else if (origin == SEEK_END) {
        position = size + offset;
    }
    // Positions outside the entry are clamped instead of refused: in a 100-byte entry, SEEK_END
    // with 10 lands on 100, and SEEK_CUR with -50 from 20 lands on 0. The sums are 64-bit so they
    // cannot overflow first.
    handle->position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, size));
    return 0;
}

int32_t PakInterface::Tell(PakFileHandle* handle) {
    if (!handle) return -1;
    if (!handle->entry) return TellDiskFile(handle);
    return handle->position;
}

size_t PakInterface::Read(void* buffer, size_t size, size_t count, PakFileHandle* handle) {
    if (!handle) return 0;
    if (!handle->entry) return ReadDiskFile(buffer, size, count, handle);
    if (size == 0 || count == 0) return 0;
    const PakEntry& entry = *handle->entry;
    const size_t left = static_cast<size_t>(std::max<int32_t>(entry.size - handle->position, 0));
    // size * count is only formed when it cannot overflow.
    const size_t wanted = count > left / size ? left : size * count;
    const size_t n = std::min(wanted, left);
    const uint8_t* from = entry.archive->bytes.data() + entry.start + handle->position;
    auto* to = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < n; ++i) to[i] = from[i] ^ kPakScrambleByte;
    handle->position += static_cast<int32_t>(n);
    return n / size;
}

int PakInterface::GetChar(PakFileHandle* handle) {
    if (!handle) return EOF;
    if (!handle->entry) return GetCharDiskFile(handle);
    const PakEntry& entry = *handle->entry;
    const uint8_t* data = entry.archive->bytes.data() + entry.start;
    // Carriage returns are skipped here whatever mode the entry was opened with, "rb" included;
    // Read keeps them.
    while (handle->position < entry.size) {
        const int c = data[handle->position++] ^ kPakScrambleByte;
        if (c != '\r') return c;
    }
    return EOF;
}

int PakInterface::UngetChar(int c, PakFileHandle* handle) {
    if (!handle) return EOF;
    if (!handle->entry) return UngetCharDiskFile(c, handle);
    // The character itself is not stored: the position steps back and the next read decodes the
    // archive's own byte again.
    if (handle->position > 0) --handle->position;
    return c;
}

char16_t* PakInterface::GetLineWide(char16_t* buffer, int, PakFileHandle*) { return buffer; }

char* PakInterface::GetLine(char* buffer, int count, PakFileHandle* handle) {
    if (!handle) return nullptr;
    if (!handle->entry) return GetLineDiskFile(buffer, count, handle);
    if (!buffer || count <= 0) return nullptr;
    int stored = 0;
    bool atEnd = false;
    while (stored < count - 1) {
        const int c = GetChar(handle);
        if (c == EOF) {
            atEnd = true;
            break;
        }
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = '\0';
    // A last line without a newline is still returned; the next call then gives null. With count 1
    // nothing is read, so the result is an empty string.
    return atEnd && stored == 0 ? nullptr : buffer;
}

int PakInterface::IsEof(PakFileHandle* handle) {
    if (!handle) return 1;
    if (!handle->entry) return IsEofDiskFile(handle);
    // True as soon as the last byte has been read, whereas a disk file needs a further read to
    // report its end.
    return handle->position >= handle->entry->size ? 1 : 0;
}

bool PakInterface::FindMatchingEntry(PakFindHandle* search, PakFindData* findData) {
    auto it = mEntries.begin();
    // The search resumes from a key and not from an iterator, so it survives changes to the map;
    // if that key is gone, the archive part ends.
    if (!search->lastKey.empty()) {
        it = mEntries.find(search->lastKey);
        if (it == mEntries.end()) return false;
        ++it;
    }
    const std::string& pattern = search->pattern;
    // Only the first star is a wildcard. It also spans separators: "DATA\*.TXT" matches the key
    // "DATA\SUB\B.TXT".
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return false;  // only a star pattern matches archive entries
    const std::string before = pattern.substr(0, star);
    const std::string after = pattern.substr(star + 1);
    for (; it != mEntries.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, before.size(), before) != 0) continue;
        // A tail of ".*" accepts names without a dot too. The length check stops both parts from
        // sharing characters: "AB*BC" does not match "ABC".
        const bool tailMatches =
            after.empty() || after == ".*" ||
            (key.size() >= before.size() + after.size() &&
             key.compare(key.size() - after.size(), after.size(), after) == 0);
        if (!tailMatches) continue;

        const PakEntry& entry = it->second;
        if (findData) {
            const size_t tailFrom = key.size() >= after.size() ? key.size() - after.size() : 0;
            findData->attributes = key.find('\\', tailFrom) != std::string::npos ? kPakAttributeDirectory : 0;
            findData->creationTime = findData->lastAccessTime = findData->lastWriteTime = entry.time;
            findData->fileSizeLow = static_cast<uint32_t>(entry.size);
            // Taken from the stored name and not the key, so the reported name keeps its letter
            // case.
            const size_t slash = entry.name.rfind('\\');
            findData->fileName = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        }
        search->lastKey = key;
        return true;
    }
    return false;
}

PakFindHandle* PakInterface::FindFirst(const std::string& pattern, PakFindData* findData) {
    auto search = std::make_unique<PakFindHandle>();
    search->pattern = NormalizePakPath(pattern);
    if (!FindMatchingEntry(search.get(), findData)) {
        search->disk = PakDiskSearch::Start(search->pattern, findData);
        if (!search->disk) return nullptr;
    }
    // The caller now owns the search and must end it with FindClose.
    return search.release();
}

bool PakInterface::FindNext(PakFindHandle* search, PakFindData* findData) {
    if (!search) return false;
    if (search->disk) return search->disk->Next(findData);
    if (FindMatchingEntry(search, findData)) return true;
    // The archives are used up, and Start already delivers the first disk match. A name present in
    // both places is reported twice.
    search->disk = PakDiskSearch::Start(search->pattern, findData);
    return search->disk != nullptr;
}

bool PakInterface::FindClose(PakFindHandle* search) {
    // Frees a running disk search with it; null is accepted.
    delete search;
    return true;
}
