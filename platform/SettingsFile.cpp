/*
 * Converts setting values to the line-based text form and back. FormatSettingsFile escapes keys
 * and names so that no tab or newline inside them can break a line apart; ParseSettingsFile takes
 * the text line by line, and ParseValueLine splits each line before it decodes the fields. Parsing
 * is all or nothing: one bad line rejects the whole text. Formatting checks no limits or key form,
 * so its callers must pass values that already meet what the parser demands.
 */
#include "platform/SettingsFile.h"

#include <set>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kHeader = "vorn-settings 1";
// The trailing space is part of the mark. A value line cannot be taken for it, since value lines
// begin with a digit.
constexpr std::string_view kEnd = "end ";
const char kHexDigits[] = "0123456789abcdef";

// ASCII only and independent of the locale; bytes of UTF-8 sequences pass unchanged.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = FoldCase(c);
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // escaped as control bytes.
        const auto c = static_cast<unsigned char>(ch);
        // '%' is escaped too, so that decoding is unambiguous: "50%" becomes "50%25" and a tab
        // "%09".
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += ch;
        }
    }
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A raw control byte is never written by AppendEscaped, so finding one means the text is
        // damaged.
        if (c < 0x20 || c == 0x7F) return false;
        if (c != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be present: "%4" fails here, while "%41" gives 'A'.
        if (i + 2 >= text.size()) return false;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// A decimal number without sign or leading zeros (a lone "0" aside) up to the limit.
bool ParseDecimal(std::string_view text, uint64_t limit, uint64_t& value) {
    // 20 digits are enough for the largest 64-bit number.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so value cannot overflow. With the limit 4294967295 and value
        // 429496729, a digit 5 passes, but 6 gives 429496728 on the right and is refused. The
        // limit must be at least 9, or the subtraction could wrap.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

bool ParseHex(std::string_view text, std::vector<uint8_t>& data) {
    // The size is checked before the buffer is made, so an oversized field costs no allocation. An
    // empty field is valid and gives empty data.
    if (text.size() % 2 != 0 || text.size() / 2 > kMaxSettingDataSize) return false;
    data.resize(text.size() / 2);
    for (size_t i = 0; i < data.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        data[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Splits at tabs into exactly four fields.
bool SplitFields(std::string_view line, std::string_view (&fields)[4]) {
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) return false;
        fields[i] = line.substr(start, tab - start);
        start = tab + 1;
    }
    fields[3] = line.substr(start);
    // A fourth tab means a fifth field, which is refused. The fields are views into the line and
    // own nothing.
    return fields[3].find('\t') == std::string_view::npos;
}

bool ParseValueLine(std::string_view line, SettingValue& value) {
    std::string_view fields[4];
    if (!SplitFields(line, fields)) return false;
    uint64_t type = 0;
    if (!ParseDecimal(fields[0], UINT32_MAX, type)) return false;
    value.type = static_cast<uint32_t>(type);
    if (!Unescape(fields[1], value.key) || !Unescape(fields[2], value.name)) return false;
    // The limits count decoded bytes: "%09" counts as one.
    if (value.key.size() > kMaxSettingNameSize || value.name.size() > kMaxSettingNameSize) return false;
    // Refuses "A//B" instead of turning it into "A\B"; otherwise two spellings of one key would
    // get past the duplicate check.
    if (NormalizeSettingsKey(value.key) != value.key) return false;
    return ParseHex(fields[3], value.data);
}

}  // namespace

// Copies the non-empty parts between separators. "/A//B\" gives "A\B", and a path of separators
// alone gives "". A canonical path comes back unchanged, which ParseValueLine relies on.
std::string NormalizeSettingsKey(std::string_view key) {
    std::string out;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = key.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out.append(key.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

bool SettingNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool ParseSettingsFile(std::string_view text, std::vector<SettingValue>& values) {
    values.clear();
    if (text.size() > kMaxSettingsFileSize) return false;
    std::vector<SettingValue> parsed;
    // Holds case-folded pairs of key and name, so "Volume" and "volume" under one key count as the
    // same value.
    std::set<std::pair<std::string, std::string>> seen;
    size_t position = 0;
    bool sawHeader = false;
    while (position < text.size()) {
        const size_t newline = text.find('\n', position);
        if (newline == std::string_view::npos) return false;  // cut off inside a line
        const std::string_view line = text.substr(position, newline - position);
        position = newline + 1;
        if (!sawHeader) {
            if (line != kHeader) return false;
            sawHeader = true;
            continue;
        }
        if (line.substr(0, kEnd.size()) == kEnd) {
            uint64_t count = 0;
            if (!ParseDecimal(line.substr(kEnd.size()), UINT32_MAX, count)) return false;
            // The count must match and the end line must be the last thing in the text. Only then
            // does the caller's vector receive the values; on every failure it stays empty.
            if (count != parsed.size() || position != text.size()) return false;
            values = std::move(parsed);
            return true;
        }
        SettingValue value;
        if (!ParseValueLine(line, value)) return false;
        if (!seen.emplace(Folded(value.key), Folded(value.name)).second) return false;
        parsed.push_back(std::move(value));
    }
    return false;  // no end line
}

// A value of type 4 with key "", name "Vol" and bytes 01 0A becomes "4", two tabs, "Vol", a tab
// and "010a".
std::string FormatSettingsFile(const std::vector<SettingValue>& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& value : values) {
        out += std::to_string(value.type);
        out += '\t';
        AppendEscaped(out, value.key);
        out += '\t';
        AppendEscaped(out, value.name);
        out += '\t';
        for (uint8_t byte : value.data) {
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        }
        out += '\n';
    }
    out += kEnd;
    // ParseSettingsFile compares this count with the lines it read.
    out += std::to_string(values.size());
    out += '\n';
    return out;
}

}  // namespace platform
