/*
 * Turns the section:offset addresses of a crash report into symbol names and source lines from a
 * linker map. LoadMapFileSymbols reads the map, ParseMapFile sorts its lines into two ordered
 * tables, and ApplyMapFileSymbols scans the report and looks up each address it finds. The tables
 * are keyed by section and then offset, so one ordered search finds the closest entry at or below
 * an address. Text that does not fit the expected columns is skipped.
 */
#include "framework/CrashMapFile.h"

#include <cstdio>
#include <vector>

#include "base/Format.h"
#include "platform/FileSystem.h"

namespace {

constexpr size_t kMaxLineLength = 4095;  // longer lines are read in pieces of this size
constexpr size_t kMaxMapFileSize = 256u << 20;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The integer at the start of a field: blanks, an optional sign, digits; 0 without digits.
int32_t FieldInteger(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Clamped after every digit, so the next step reaches at most 21474836479 and cannot
        // overflow int64_t. An overlong number ends as INT32_MAX, or as -INT32_MAX with a minus
        // sign.
        if (value > INT32_MAX) value = INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

bool ReadKey(std::string_view sectionText, std::string_view offsetText, MapFileSymbols::Key& key) {
    uint64_t section = 0, offset = 0;
    if (!HexTextToNumber(sectionText, section) || !HexTextToNumber(offsetText, offset)) return false;
    key = {static_cast<uint32_t>(section), offset};
    return true;
}

// Works on fixed columns: section at 1 to 4, offset at 6 to 13, name from 21 to the next blank. A
// name that runs to the line's end without a blank is dropped. The caller passes more than 22
// characters, which keeps the substr starts in range.
void ReadPublicSymbol(std::string_view line, MapFileSymbols& map) {
    MapFileSymbols::Key key;
    if (!ReadKey(line.substr(1, 4), line.substr(6, 8), key)) return;
    if (line.size() <= 21 || line[20] != ' ') return;
    const size_t end = line.find(' ', 21);
    if (end == std::string_view::npos) return;
    // A later symbol at the same address replaces the earlier one.
    map.symbols[key] = std::string(line.substr(21, end - 21));
}

// Expects exactly 80 characters, four entries of 20: the line number in columns 0 to 5, the
// section in 7 to 10, the offset in 12 to 19. An entry left blank fails the hexadecimal test and
// is passed over.
void ReadLineEntries(std::string_view line, const std::string& file, MapFileSymbols& map) {
    for (size_t k = 0; k < 4; ++k) {
        const std::string_view entry = line.substr(20 * k, 20);
        MapFileSymbols::Key key;
        if (!ReadKey(entry.substr(7, 4), entry.substr(12, 8), key)) continue;
        map.lines[key] = MapFileSymbols::SourceLine{file, FieldInteger(entry.substr(0, 6))};
    }
}

// The entry at the greatest key not above `key`, when it lies in the same section.
template <typename Table>
const typename Table::value_type* Nearest(const Table& table, const MapFileSymbols::Key& key) {
    // With keys (1, 0x100) and (1, 0x200), a search for (1, 0x180) stops at 0x200 and steps back
    // to 0x100. A search for (2, 0x10) steps back to (1, 0x200), which is why the section is
    // compared before the entry is returned.
    auto it = table.upper_bound(key);
    if (it == table.begin()) return nullptr;
    --it;
    return it->first.first == key.first ? &*it : nullptr;
}

}  // namespace

bool HexTextToNumber(std::string_view text, uint64_t& value) {
    value = 0;
    for (char c : text) {
        if (!IsHex(c)) return false;
        // Setting bit 0x20 folds upper case into lower: 'B' (0x42) becomes 'b' (0x62), which gives
        // 1 + 10 = 11.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return true;
}

MapFileSymbols ParseMapFile(std::string_view text) {
    MapFileSymbols map;
    std::string sourceFile;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        // No line break sits at the cut, so next equals end and no character is lost; the
        // remainder is then classified as a line of its own.
        if (end - at > kMaxLineLength) end = next = at + kMaxLineLength;
        std::string_view line = text.substr(at, end - at);
        at = next;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.size() > 22 && line[5] == ':') {
            ReadPublicSymbol(line, map);
        } else if (line.substr(0, 12) == "Line numbers") {
            const size_t open = line.find('(');
            const size_t close = line.rfind(')');
            if (open == std::string_view::npos) {
                sourceFile.clear();
            } else {
                // Taking the first '(' and the last ')' keeps a path that itself holds parentheses
                // whole. Without a usable ')' the path runs to the end of the line.
                const size_t stop = close == std::string_view::npos || close < open ? line.size() : close;
                sourceFile = std::string(line.substr(open + 1, stop - open - 1));
            }
        } else if (line.size() == 80) {
            ReadLineEntries(line, sourceFile, map);
        }
    }
    return map;
}

std::string ApplyMapFileSymbols(const std::string& report, const MapFileSymbols& map) {
    if (map.symbols.empty()) return report;
    std::string out;
    out.reserve(report.size());
    size_t copied = 0;
    for (size_t j = 4; j < report.size(); ++j) {
        // Here j is on the colon with the four section digits before it. The second test refuses
        // digits that belong to an address already replaced.
        if (report[j] != ':' || j - 4 < copied) continue;
        const size_t offsetLength = std::min<size_t>(8, report.size() - j - 1);
        MapFileSymbols::Key key;
        if (!ReadKey(std::string_view(report).substr(j - 4, 4), std::string_view(report).substr(j + 1, offsetLength), key)) continue;
        const auto* symbol = Nearest(map.symbols, key);
        if (symbol == nullptr) continue;

        out.append(report, copied, j - 4 - copied);
        out += symbol->second;
        // For 0001:00000180 and a symbol at offset 0x100 this appends +0x80.
        if (key.second != symbol->first.second)
            out += FormatString("+0x%llX", static_cast<unsigned long long>(key.second - symbol->first.second));
        if (const auto* line = Nearest(map.lines, key)) {
            out += FormatString("\r\n    %s line %d +0x%llX", line->second.file.c_str(), line->second.line,
                                static_cast<unsigned long long>(key.second - line->first.second));
        }
        copied = j + 1 + offsetLength;
        // The loop's own ++j then lands on the first character after the address.
        j = copied - 1;
    }
    out.append(report, copied, std::string::npos);
    return out;
}

std::string LoadMapFileSymbols(const std::string& report) {
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder("*.map", entries)) return report;
    for (const platform::FolderEntry& entry : entries) {
        if (entry.isFolder) continue;
        if (entry.size > kMaxMapFileSize) return report;
        FILE* file = platform::OpenFile(entry.name, "rb");
        if (file == nullptr) return report;
        // The listed size was checked above, but the read loop stops at the limit too, in case the
        // file delivers more; the text can then pass the limit by less than one chunk.
        std::string text;
        char chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < kMaxMapFileSize) text.append(chunk, got);
        std::fclose(file);
        return ApplyMapFileSymbols(report, ParseMapFile(text));
    }
    return report;
}
