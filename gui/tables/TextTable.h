#pragma once
// The text table "data\data.txt": narrow keys to UTF-16 texts. UTF-16LE with a byte-order
// mark; one "key<TAB>text" per line; "\n" in a text is a line break.
// Thread rule: loaded on the main thread at start-up, then read-only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kTextTablePath = "data\\data.txt";

struct sTextEntry {
    std::string key;
    std::u16string text;
};

// Empties the table and reads the file; false for a missing or empty file or one without
// the byte-order mark (the table then stays empty).
bool LoadTextTable(const std::string& path = kTextTablePath);
// Parses the bytes of a text table file; false without the byte-order mark.
bool ParseTextTable(const uint8_t* data, size_t size, std::vector<sTextEntry>& entries);
// The text of the first entry with the key, or an empty text.
const std::u16string& GetTextByKey(const std::string& key);
void ClearTextTable();
