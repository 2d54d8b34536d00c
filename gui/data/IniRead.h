#pragma once
// The INI value readers of the game's data loaders: fixed fall-backs in place of result
// codes ("" and 0 for anything missing). Results are returned by value, so a value stays
// valid however many reads follow. Thread rule: any thread (see IniFile.h).
#include <string>
#include <vector>

// The value text (at most 511 bytes; a longer value reads as missing), or "".
std::string IniReadString(const std::string& path, const std::string& section, const std::string& key);
// The value as an int, or 0.
int IniReadInt(const std::string& path, const std::string& section, const std::string& key);
// The value as a float, or 0.0.
float IniReadFloat(const std::string& path, const std::string& section, const std::string& key);
// IniGetSectionNames: 1 on success, 0 when the file cannot be read or the names do not fit.
int IniReadSectionNames(const std::string& path, std::vector<std::string>& names, int bufferSize);
