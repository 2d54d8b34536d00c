/*
 * Lists one disk folder and keeps the entries whose names fit a wildcard pattern. Start does all
 * the disk work up front: it splits the pattern into folder and name, collects and sorts the
 * matches, and hands out the first one. Next then walks that stored list, so later changes on disk
 * do not affect a running search.
 */
#include "framework/resources/PakDiskSearch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "framework/resources/PakFileTime.h"
#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// toupper is undefined for negative values, which a plain char above 127 may have, hence the cast.
char UpperByte(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Iterative matcher with one backtrack point: linear in practice, no recursion.
bool GlobMatch(const std::string& pattern, const std::string& name) {
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::string::npos;
    size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; its place is remembered so that it can take in more
            // later.
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || UpperByte(pattern[p]) == UpperByte(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            // On a mismatch the last star takes one more character and matching resumes after it.
            // For "a*b" and "acab" the star grows from "" to "c" to "ca", and then b fits.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool PakWildcardMatch(const std::string& pattern, const std::string& name) {
    if (GlobMatch(pattern, name)) return true;
    // "name.*" also matches a name without any extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos) {
        // With the ".*" cut off, "readme.*" accepts "README", and "*.*" becomes "*".
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

std::unique_ptr<PakDiskSearch> PakDiskSearch::Start(const std::string& pattern, PakFindData* findData) {
    const size_t slash = pattern.find_last_of("\\/");
    // The slash stays on the folder, so "/x*" searches "/" and not an empty path.
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (namePattern.empty()) return nullptr;

    auto search = std::make_unique<PakDiskSearch>();
    std::error_code ec;
    fs::directory_iterator it(platform::ResolvePath(folder), ec);
    // An error while advancing ends the listing, but the matches found so far are kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!PakWildcardMatch(namePattern, name)) continue;
        PakFindData data;
        // Kept apart from ec, so an entry whose details cannot be read is still listed and does
        // not stop the loop.
        std::error_code entryError;
        const bool isFolder = it->is_directory(entryError);
        data.attributes = isFolder ? kPakAttributeDirectory : 0;
        const auto written = it->last_write_time(entryError);
        if (!entryError) data.creationTime = data.lastAccessTime = data.lastWriteTime = PakFileTimeFromFileClock(written);
        if (!isFolder) {
            const auto size = static_cast<uint64_t>(it->file_size(entryError));
            if (!entryError) {
                // The size is split into 32-bit halves: 5 GiB is stored as high 1 and low
                // 1073741824.
                data.fileSizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
                data.fileSizeHigh = static_cast<uint32_t>(size >> 32);
            }
        }
        data.fileName = name;
        search->mMatches.push_back(std::move(data));
    }
    if (search->mMatches.empty()) return nullptr;
    // Directory iteration has no defined order. The sort compares bytes, so "B" comes before "a".
    std::sort(search->mMatches.begin(), search->mMatches.end(),
              [](const PakFindData& a, const PakFindData& b) { return a.fileName < b.fileName; });
    // Delivers the first match and moves past it, so the caller's first Next gives the second.
    if (!search->Next(findData)) return nullptr;
    return search;
}

bool PakDiskSearch::Next(PakFindData* findData) {
    if (mNext >= mMatches.size()) return false;
    // A null findData still uses up the match.
    if (findData) *findData = mMatches[mNext];
    ++mNext;
    return true;
}
