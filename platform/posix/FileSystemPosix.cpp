#include "platform/FileSystem.h"

#include "platform/posix/FolderNamesPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

namespace platform {
namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The system reads a name up to its first zero byte: a name holding one would name another
// file than the one asked for.
bool HasZeroByte(const std::string& path) { return path.find('\0') != std::string::npos; }

bool EntryExists(const std::string& path) {
    struct stat info{};
    return lstat(path.c_str(), &info) == 0;
}

// The path's components, views into it; empty ones and "." left out.
std::vector<std::string_view> SplitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool RemoveTreeAt(int parentFd, const char* name);

// Empties the open folder; closes the descriptor.
bool RemoveFolderContents(int folderFd) {
    DIR* dir = fdopendir(folderFd);
    if (!dir) {
        close(folderFd);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    bool ok = true;
    for (const auto& name : names) ok = RemoveTreeAt(dirfd(dir), name.c_str()) && ok;
    closedir(dir);
    return ok;
}

// Removes one entry of an open folder, descending into real folders only.
bool RemoveTreeAt(int parentFd, const char* name) {
    struct stat info{};
    if (fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISDIR(info.st_mode)) return unlinkat(parentFd, name, 0) == 0;
    // O_NOFOLLOW: a folder swapped for a link since the look above is not entered.
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = RemoveFolderContents(fd);
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

// The path built component by component: each one as written when it exists, else the
// folder's entry of the same name in another case; from the first without either, as written.
// The path grows in place, so the walk stays linear in the path's length: past PATH_MAX the
// system looks nothing up, so neither does the walk.
std::string WalkComponents(const std::vector<std::string_view>& parts, bool rooted) {
    size_t length = rooted ? 1 : 0;
    for (const auto& part : parts) length += part.size() + 1;
    std::string out = rooted ? "/" : "";
    out.reserve(length);
    bool matching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        const size_t folderEnd = out.size();
        out += parts[i];
        if (!matching || parts[i] == "..") continue;
        if (out.size() >= PATH_MAX) {
            matching = false;
        } else if (!EntryExists(out)) {
            const std::string folder = folderEnd == 0 ? "." : out.substr(0, folderEnd);
            const std::string found = posix::FindFolderEntryNoCase(folder, std::string(parts[i]));
            if (found.empty())
                matching = false;
            else
                out.replace(folderEnd, parts[i].size(), found);
        }
    }
    return out;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    bool rooted = false;
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')))
        p.erase(0, 2);
    if (!p.empty() && p[0] == '/') rooted = true;
    const bool trailingSeparator = !p.empty() && p.back() == '/';

    const std::vector<std::string_view> parts = SplitComponents(p);
    // A path that exists as written (the common case) is settled by one look, and one whose
    // folder does (a file in another case, or none: a probe) by two; otherwise each component
    // is looked at in turn.
    std::string folder = rooted ? "/" : "";
    folder.reserve(p.size());
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (i > 0) folder += '/';
        folder += parts[i];
    }
    const std::string separator = parts.size() > 1 ? "/" : "";
    std::string out = parts.empty() ? folder : folder + separator + std::string(parts.back());
    if (parts.empty() || EntryExists(out)) {
        // as written
    } else if (parts.back() != ".." && (parts.size() == 1 || EntryExists(folder))) {
        const std::string last(parts.back());
        const std::string found = posix::FindFolderEntryNoCase(folder.empty() ? "." : folder, last);
        if (!found.empty()) out = folder + separator + found;
    } else {
        out = WalkComponents(parts, rooted);
    }
    if (trailingSeparator && !out.empty() && out.back() != '/') out += '/';
    // "." or "./" name the working folder; an empty result would name nothing.
    if (out.empty() && !p.empty()) out = ".";
    return out;
}

FILE* OpenFile(const std::string& path, const char* mode) {
    if (HasZeroByte(path) || mode == nullptr) return nullptr;
    const std::string resolved = ResolvePath(path);
    if (mode[0] != 'r') return std::fopen(resolved.c_str(), mode);
    // Only regular files are read: a folder opens but reads nothing sensible, and a pipe or
    // device would block or never end. O_NONBLOCK keeps the open itself from waiting on a pipe.
    const bool update = std::string_view(mode).find('+') != std::string_view::npos;
    const int fd = open(resolved.c_str(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info{};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

bool IsRegularFile(const std::string& path) {
    struct stat info{};
    return !HasZeroByte(path) && stat(ResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    // Greedy match with one back-track point per star.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            break;
        }
    }
    if (n == name.size()) {
        while (p < pattern.size() && pattern[p] == '*') ++p;
        if (p == pattern.size()) return true;
    }
    // "name.*" also stands for "name" with no extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchesWildcard(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool ListFolder(const std::string& pattern, std::vector<FolderEntry>& entries) {
    entries.clear();
    std::string p = pattern;
    std::replace(p.begin(), p.end(), '\\', '/');
    const size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? "." : ResolvePath(pattern.substr(0, slash + 1));
    if (folder.empty()) folder = ".";
    const std::string namePattern = slash == std::string::npos ? p : p.substr(slash + 1);

    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !MatchesWildcard(namePattern, name)) continue;
        FolderEntry item;
        item.name = std::string(name);
        struct stat info{};
        if (stat((prefix + item.name).c_str(), &info) == 0 || lstat((prefix + item.name).c_str(), &info) == 0) {
            item.isFolder = S_ISDIR(info.st_mode);
            item.size = item.isFolder ? 0 : static_cast<uint64_t>(info.st_size);
            item.modifiedTime = static_cast<int64_t>(info.st_mtime);
        }
        entries.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

bool MakeFolder(const std::string& path) {
    const std::string resolved = ResolvePath(path);
    if (mkdir(resolved.c_str(), 0777) == 0) return true;
    struct stat info{};
    return stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveFile(const std::string& path) { return !HasZeroByte(path) && unlink(ResolvePath(path).c_str()) == 0; }

bool RemoveFolder(const std::string& path) { return !HasZeroByte(path) && rmdir(ResolvePath(path).c_str()) == 0; }

bool RemoveTree(const std::string& path) {
    if (HasZeroByte(path)) return false;
    std::string resolved = ResolvePath(path);
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    if (resolved.empty() || resolved == "/" || resolved == "." || resolved == "..") return false;
    const size_t slash = resolved.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : resolved.substr(0, slash));
    const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    if (name == "." || name == "..") return false;
    int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    const bool ok = RemoveTreeAt(parentFd, name.c_str());
    close(parentFd);
    return ok;
}

int64_t GetModifiedTime(const std::string& path) {
    struct stat info{};
    if (HasZeroByte(path) || stat(ResolvePath(path).c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_mtime);
}

bool Exists(const std::string& path) {
    struct stat info{};
    return !HasZeroByte(path) && stat(ResolvePath(path).c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info{};
    return !HasZeroByte(path) && stat(ResolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ProgramFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return GetWorkingFolder();
    std::string exe(buffer.data(), static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return GetWorkingFolder();
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string GetWorkingFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    if (!getcwd(buffer.data(), buffer.size())) return ".";
    return buffer.data();
}

bool SetWorkingFolder(const std::string& path) { return chdir(ResolvePath(path).c_str()) == 0; }

}  // namespace platform
