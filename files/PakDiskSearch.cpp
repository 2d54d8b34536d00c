/*
 * Start takes the whole folder listing at once and turns it into results, which Next hands out in
 * order. A running search therefore does not see later changes on disk.
 */
#include "files/PakDiskSearch.h"

#include "files/PakFileTime.h"
#include "platform/FileSystem.h"

std::unique_ptr<PakDiskSearch> PakDiskSearch::Start(const std::string& pattern, PakFindData* findData) {
    const size_t slash = pattern.find_last_of("\\/");
    // Without a separator npos + 1 wraps to 0, so only an empty pattern is refused here.
    if (slash + 1 == pattern.size()) return nullptr;  // no name pattern
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(pattern, entries) || entries.empty()) return nullptr;

    auto search = std::make_unique<PakDiskSearch>();
    for (const auto& entry : entries) {
        PakFindData data;
        data.attributes = entry.isFolder ? kPakAttributeDirectory : 0;
        data.creationTime = data.lastAccessTime = data.lastWriteTime = PakFileTimeFromUnixSeconds(entry.modifiedTime);
        if (!entry.isFolder) {
            data.fileSizeLow = static_cast<uint32_t>(entry.size & 0xFFFFFFFFu);
            data.fileSizeHigh = static_cast<uint32_t>(entry.size >> 32);
        }
        data.fileName = entry.name;
        search->mMatches.push_back(std::move(data));
    }
    // The first match is delivered here, so the caller's own Next begins with the second.
    if (!search->Next(findData)) return nullptr;
    return search;
}

bool PakDiskSearch::Next(PakFindData* findData) {
    if (mNext >= mMatches.size()) return false;
    if (findData) *findData = mMatches[mNext];
    ++mNext;
    return true;
}
