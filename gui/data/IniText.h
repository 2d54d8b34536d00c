#pragma once
// The scanning steps of the game's INI dialect, over the raw bytes of one file. There is no
// comment syntax and no line start for sections: "[", "]" and "=" count wherever they stand.
// Names compare byte for byte, case-sensitively, with every blank of the text ignored (line
// feed, tab, carriage return, space and NUL). Thread rule: pure functions, any thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kIniNotFound = std::string_view::npos;

bool IniIsBlank(char c);

// True when the run's non-blank characters, in order, are exactly the name.
bool IniNameEquals(std::string_view name, std::string_view run);

// Position just after the "]" of the first section whose name matches, or kIniNotFound.
size_t IniFindSection(std::string_view text, std::string_view section);

// Position just after the "=" of the first matching key from a section body on, or
// kIniNotFound when the end of the text or any "[" comes first.
size_t IniFindKey(std::string_view text, size_t body, std::string_view key);

// The value that starts after an "=": spaces, tabs and NULs skipped, then up to the first
// carriage return or line feed or the end; blanks inside and at its end are kept.
std::string_view IniValueAt(std::string_view text, size_t valueStart);

// Result codes of IniGetString.
enum IniResult : unsigned char {
    kIniFound = 0,
    kIniNoSection = 1,
    kIniNoKey = 2,       // also a value longer than the caller allows
    kIniUnreadable = 3,  // the file cannot be read, is empty, or its path is too long
};

// The lookup of IniGetString over text already read: the value (at most maxLength bytes)
// goes to value, which is empty on any other result.
IniResult IniLookup(std::string_view text, std::string_view section, std::string_view key, std::string& value,
                    int maxLength);

// Every bracketed name in file order, blanks kept, duplicates kept. The names are counted
// as a list of NUL-terminated names closed by one more NUL in a buffer of bufferSize bytes:
// false as soon as a name would not fit (the names that fitted stay in names).
bool IniListSections(std::string_view text, std::vector<std::string>& names, int bufferSize);
