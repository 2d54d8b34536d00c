/*
 * Turns the UTF-16 file into key and text pairs held in one file-wide vector, which lookups scan
 * from the front. Loading empties that vector first and parses into a local one, moved in only on
 * success, so a failed load never leaves old or partial texts behind.
 */
#include "gui/tables/TextTable.h"

#include "base/StringConvert.h"
#include "gui/data/GameFile.h"

namespace {

std::vector<sTextEntry> gTextTable;

// Splits at the first tab only, so later tabs stay in the text; a line without a tab is dropped.
void AddLine(const std::u16string& line, std::vector<sTextEntry>& entries) {
    if (line.empty()) return;
    const size_t tab = line.find(u'\t');
    if (tab == std::u16string::npos) return;
    entries.push_back({WStringToString(line.substr(0, tab)), line.substr(tab + 1)});
}

}  // namespace

bool ParseTextTable(const uint8_t* data, size_t size, std::vector<sTextEntry>& entries) {
    if (data == nullptr || size < 2) return false;
    auto unit = [&](size_t i) { return static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    if (unit(0) != 0xFEFF) return false;
    // An odd last byte is ignored: 7 bytes give 3 units, the mark and two characters.
    const size_t count = size / 2;
    std::u16string line;
    for (size_t i = 1; i < count; ++i) {
        const char16_t c = unit(i);
        if (c == u'\r') continue;
        if (c == u'\n') {
            AddLine(line, entries);
            line.clear();
        } else if (c == u'\\' && i + 1 < count && unit(i + 1) == u'n') {
            line += u'\n';
            ++i;
        } else {
            line += c;
        }
    }
    // The last line may lack a line feed, so it is added here.
    AddLine(line, entries);
    return true;
}

bool LoadTextTable(const std::string& path) {
    gTextTable.clear();
    sFileBuffer buffer;
    buffer.path = path;
    if (!LoadFileBuffer(buffer)) return false;
    std::vector<sTextEntry> entries;
    if (!ParseTextTable(buffer.data.data(), buffer.data.size(), entries)) return false;
    gTextTable = std::move(entries);
    return true;
}

// The reference points into the table and is good only until the next load or clear.
const std::u16string& GetTextByKey(const std::string& key) {
    static const std::u16string kEmpty;
    for (const sTextEntry& e : gTextTable) {
        if (e.key == key) return e.text;
    }
    return kEmpty;
}

void ClearTextTable() { gTextTable.clear(); }
