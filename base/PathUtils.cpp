/*
 * Splits and joins paths as plain text without asking the file system, so a path need not exist.
 * ResolveRelativePath does the longest job: it splits off the base's drive, folds the leading dot
 * components of the relative path into the base folder and then unifies the separators.
 */
#include "base/PathUtils.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

std::string GetDirectoryOf(const std::string& path) {
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

std::string GetFileStem(const std::string& path) {
    const size_t sep = LastSeparator(path);
    const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
    const size_t dot = path.rfind('.');
    // A dot in a folder name starts no extension: in "a.b\c" the dot at 1 lies before the name at
    // 4, so the stem is "c".
    if (dot == std::string::npos || dot < nameStart) return path.substr(nameStart);
    return path.substr(nameStart, dot - nameStart);
}

std::string RemoveTrailingSlash(const std::string& path) {
    if (!path.empty() && IsSeparator(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path) {
    if (path.empty() || IsSeparator(path.back())) return path;
    return path + '\\';
}

std::string ResolveRelativePath(const std::string& relative, const std::string& base) {
    if (HasDrive(relative)) return relative;

    char sep = '/';
    if (relative.find('\\') != std::string::npos || base.find('\\') != std::string::npos) sep = '\\';

    std::string drive;
    std::string dir = base;
    // Held apart so that ".." cannot remove the drive.
    if (HasDrive(dir)) {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    if (!dir.empty() && !IsSeparator(dir.back())) dir += sep;

    std::string rest = relative;
    size_t cut;
    while (!dir.empty() && (cut = rest.find_first_of("\\/")) != std::string::npos) {
        const std::string part = rest.substr(0, cut);
        rest.erase(0, cut + 1);
        if (part == "..") {
            // dir ends with a separator; its last component starts after the one before.
            const size_t last = dir.size() - 1;
            const size_t prev = last == 0 ? std::string::npos : dir.find_last_of("\\/", last - 1);
            const size_t start = prev == std::string::npos ? 0 : prev + 1;
            // A base already ending in ".." has no folder name to remove, so another is added:
            // "../" becomes "../../".
            if (dir.compare(start, last - start, "..") == 0) {
                dir += "..";
                dir += sep;
            } else {
                dir.erase(start);
            }
        } else if (part == ".") {
            // stays in the same folder
        } else if (part.empty()) {
            dir += sep;
            break;
        } else {
            dir += part;
            dir += sep;
            break;
        }
    }

    std::string result = drive + dir + rest;
    // One backslash in either input makes every separator of the result a backslash.
    const char other = sep == '\\' ? '/' : '\\';
    for (char& c : result)
        if (c == other) c = sep;
    return result;
}
