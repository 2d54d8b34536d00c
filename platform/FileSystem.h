#pragma once
// Files and folders as the program names them. The data writes paths the Windows way: '\'
// separators, any letter case, and rooted forms such as "c:\x". Every path below passes
// through ResolvePath first.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Turns a path as the data writes it into one for this file system:
// - '\' becomes '/', and runs of separators collapse to one;
// - a drive letter and colon are dropped: "c:\x" is the rooted "/x", "c:x" the relative "x";
// - a leading '/' is rooted; anything else stays relative to the working folder;
// - each component that does not exist as written is replaced by an entry of its folder that
//   equals it without regard to ASCII letter case (the byte-wise smallest when several do);
//   from the first component with no such entry on, the rest is kept as written, so a path
//   to a file about to be made still lands in the right folder.
// "." components are dropped; ".." components are kept. A trailing separator is kept.
// Every file the program opens goes through here.
std::string ResolvePath(const std::string& path);

// fopen of the resolved path. Reading modes ("r", "rb", "r+"...) open regular files only: a
// folder, pipe or device is refused. A name holding a zero byte is refused here and by every
// function below, since the system would read it as a shorter name.
FILE* OpenFile(const std::string& path, const char* mode);

// True when the path names a regular file (symbolic links followed).
bool IsRegularFile(const std::string& path);

// One entry of a folder listing.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    uint64_t size = 0;
    int64_t modifiedTime = 0;  // seconds since 1970-01-01 UTC
};

// Lists the entries of a folder whose names match a wildcard: the pattern is a folder and a
// name pattern, e.g. "data\images\*.png" ("*.png" alone lists the working folder). '*' stands
// for any run of characters, '?' for one; letters match without regard to case; a pattern
// ending in ".*" also matches names without a dot, so "*.*" lists everything. "." and ".."
// are never listed. Symbolic links are described by what they point to. Entries come sorted
// by name. False when the folder cannot be read.
bool ListFolder(const std::string& pattern, std::vector<FolderEntry>& entries);

// The wildcard test of ListFolder.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Makes one folder; true when it was made or already is a folder.
bool MakeFolder(const std::string& path);
// Makes the folder and every missing folder above it, walking the path once (a deep path
// costs as many steps as it has parts). True when the whole path is a folder at the end.
bool MakeFolderPath(const std::string& path);
bool RemoveFile(const std::string& path);
// Removes an empty folder.
bool RemoveFolder(const std::string& path);
// Removes a folder and everything in it. A symbolic link met on the way is removed itself,
// never followed. Goes on past failures; true only when everything went.
bool RemoveTree(const std::string& path);

// Last modification in seconds since 1970-01-01 UTC; 0 when the file is not there.
int64_t GetModifiedTime(const std::string& path);
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);

// The folder of the running program file, without a trailing separator.
std::string ProgramFolder();
std::string GetWorkingFolder();
bool SetWorkingFolder(const std::string& path);

}  // namespace platform
