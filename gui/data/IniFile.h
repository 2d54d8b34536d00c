#pragma once
// The INI readers every game definition file is read through. One cache holds the raw bytes
// of the last file read, keyed by its exact path; each lookup scans them (IniText.h tells the
// dialect). Thread rule: any thread. The loading thread and the main thread both read INI
// files, so the cache is guarded by a lock and every result is returned by value.
#include <string>
#include <vector>

#include "gui/data/IniText.h"

// Paths of this length or longer are refused (the cache holds 255 characters and a NUL);
// they are never cut to fit.
inline constexpr size_t kIniMaxPathLength = 255;

// The value of key in section, at most maxLength bytes. value is empty unless the result is
// kIniFound. A missing or empty file gives kIniUnreadable and is tried again by the next call.
IniResult IniGetString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value, int maxLength);

// Numbers are read as values of at most 10 characters (a longer one counts as missing) and
// converted as atof and atoi do in the C locale: text that is no number gives 0 with success;
// an integer beyond 32 bits is clamped. True on failure, with the output untouched.
bool IniGetFloat(const std::string& path, const std::string& section, const std::string& key, float& value);
bool IniGetInt(const std::string& path, const std::string& section, const std::string& key, int& value);

// Every section name in file order (blanks inside brackets kept). 1 on success; 0 when the
// file cannot be read or the names do not fit a list of bufferSize bytes (see
// IniListSections): the names that fitted stay in names.
int IniGetSectionNames(const std::string& path, std::vector<std::string>& names, int bufferSize);

// Frees the cached bytes; the cached path stays.
void FreeIniCache();

// The numeric conversions of IniGetFloat and IniGetInt, on a value already read.
float IniParseFloat(const std::string& text);
int IniParseInt(const std::string& text);
