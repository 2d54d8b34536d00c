#pragma once
// Key forms of archive names.
#include <string>

// The form used for lookups and searches: separators as single '\', "dir\.." steps folded,
// upper case, and a path under the current working folder made relative to it.
std::string NormalizePakPath(const std::string& path);

// The key of a stored directory name: every byte upper-cased, nothing else changed.
std::string PakKeyFromName(const std::string& name);
