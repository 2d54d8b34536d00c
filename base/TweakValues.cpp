/*
 * Keeps a table of tweak sites by source path and refreshes their records from the source text. A
 * site registers first and receives a record; if its text carries the marker and a valid suffix,
 * it is also filed under its path. Reparse then walks the filed paths, and ReparseFile scans each
 * source with a small C++ lexer, matching call forms to sites by line number and passing the
 * argument text to the literal parsers. The first failure is reported through the message box and
 * ends the pass, but records updated before it keep their new values.
 */
#include "base/TweakValues.h"

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::string_view kMarker = "VORNMODVAL";
// Lines are read as fgets reads them into a buffer of this size.
constexpr size_t kLineBuffer = 8192;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Decimal digits into an int, false on overflow.
bool ReadDecimal(std::string_view text, size_t& i, int32_t& value) {
    const size_t start = i;
    int64_t total = 0;
    while (i < text.size() && IsDigit(text[i])) {
        total = total * 10 + (text[i++] - '0');
        // Checking after each digit keeps total far inside 64 bits, however long the run of digits
        // is.
        if (total > INT32_MAX) return false;
    }
    value = static_cast<int32_t>(total);
    return i > start;
}

// A quoted text with the escapes \" \\ \n \t, then optional white space.
bool ParseModValString(std::string_view text, std::string& value) {
    if (text.empty() || text[0] != '"') return false;
    std::string result;
    size_t i = 1;
    for (;;) {
        if (i >= text.size()) return false;
        const char c = text[i++];
        if (c == '"') break;
        if (c != '\\') {
            result += c;
            continue;
        }
        if (i >= text.size()) return false;
        const char escaped = text[i++];
        if (escaped == '"' || escaped == '\\') {
            result += escaped;
        } else if (escaped == 'n') {
            result += '\n';
        } else if (escaped == 't') {
            result += '\t';
        } else {
            return false;
        }
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The caller's string is written only once the closing quote has been found, so a failed
    // attempt leaves it empty for the parsers tried next.
    value = std::move(result);
    return true;
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A named constant, decimal digits with an optional '-', or "0x" and hex digits; then ')'.
bool ParseModValInt(std::string_view text, const std::map<std::string, int32_t>& constants, int32_t& value) {
    size_t i = 0;
    if (!text.empty() && (IsLetter(text[0]) || text[0] == '_')) {
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        const auto found = constants.find(std::string(text.substr(0, i)));
        // The name must be known and be followed directly by ')', so an expression such as "kSize
        // + 1)" is refused.
        if (found == constants.end() || i >= text.size() || text[i] != ')') return false;
        value = found->second;
        return true;
    }
    // Too many digits wrap, as the literal would in a 32-bit int.
    uint32_t total = 0;
    if (text.substr(0, 2) == "0x") {
        i = 2;
        while (i < text.size() && HexDigit(text[i]) >= 0) total = total * 16 + static_cast<uint32_t>(HexDigit(text[i++]));
        if (i == 2) return false;
    } else {
        const bool negative = !text.empty() && text[0] == '-';
        i = negative ? 1 : 0;
        const size_t digits = i;
        while (i < text.size() && IsDigit(text[i])) total = total * 10 + static_cast<uint32_t>(text[i++] - '0');
        if (i == digits) return false;
        // Negating in unsigned arithmetic is defined for every value: "-5)" gives 0xFFFFFFFB,
        // which the final cast reads as -5, and -2147483648 works the same way.
        if (negative) total = 0u - total;
    }
    // This test also separates integers from reals: for "1.5f)" the digits stop at '.', the
    // function fails and ParseModValDouble gets its turn.
    if (i >= text.size() || text[i] != ')') return false;
    value = static_cast<int32_t>(total);
    return true;
}

// Optional '-', digits, optionally '.' and digits; then ')' or "f)".
bool ParseModValDouble(std::string_view text, double& value) {
    size_t i = text.substr(0, 1) == "-" ? 1 : 0;
    const size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == digits) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
    }
    const std::string_view number = text.substr(0, i);
    const std::string_view rest = text.substr(i);
    if (rest.substr(0, 1) != ")" && rest.substr(0, 2) != "f)") return false;
    const std::string digitsOnly(number.back() == '.' ? number.substr(0, number.size() - 1) : number);
    // from_chars ignores the locale, so '.' is the decimal point whatever the user's settings. A
    // number out of range for a double fails here.
    return std::from_chars(digitsOnly.data(), digitsOnly.data() + digitsOnly.size(), value).ec == std::errc();
}

// '(' right after "M" or "M1".."M9", with a character before the M that is no letter.
bool OpensSite(std::string_view line, size_t open) {
    // For "x = M1(5)" the parenthesis is at 6, the digit moves m to 5, line[4] is 'M' and line[3]
    // is a blank, so it matches. "SUM(" fails on the letter before the M, and an M in the first
    // column fails because m is below 2.
    size_t m = open;
    if (m >= 1 && line[m - 1] >= '1' && line[m - 1] <= '9') --m;
    return m >= 2 && line[m - 1] == 'M' && !IsLetter(line[m - 2]);
}

std::string Format(const char* format, const std::string& path, int line) {
    // The first call only measures. The second may write size() + 1 bytes because the extra one is
    // the terminator, which lands on the string's own.
    const int length = std::snprintf(nullptr, 0, format, path.c_str(), line);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, path.c_str(), line);
    return text;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    FILE* file = platform::OpenFile(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
    std::fclose(file);
    return true;
}

// The file's lines as fgets gives them, without the line end ("\r\n" read as text).
std::vector<std::string_view> SplitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        size_t length = content.find('\n');
        length = length == std::string_view::npos ? content.size() : length + 1;
        // A longer line is cut into pieces of at most 8191 bytes, and ReparseFile counts each
        // piece as a line. Changing the size would shift the line numbers after such a line.
        length = std::min(length, kLineBuffer - 1);
        std::string_view line = content.substr(0, length);
        content.remove_prefix(length);
        // The '\n' has to go first, since '\r' is the last character only after that.
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

bool ParseModValSuffix(std::string& text, int32_t& siteNumber, int32_t& line) {
    if (text.empty() || !IsDigit(text.back())) return false;
    size_t start = text.size();
    bool comma = false;
    // The scan runs backwards over digits and at most one comma. "a.cpp17,214" stops at start = 5,
    // leaving "17,214" to parse. A path must not itself end in a digit, because that digit would
    // be taken into the site number.
    while (start > 0 && (IsDigit(text[start - 1]) || (text[start - 1] == ',' && !comma))) {
        comma = comma || text[start - 1] == ',';
        --start;
    }
    if (start == 0) return false;
    const std::string_view numbers = std::string_view(text).substr(start);
    size_t i = 0;
    int32_t site = 0;
    int32_t lineNumber = 0;
    if (!ReadDecimal(numbers, i, site) || i >= numbers.size() || numbers[i] != ',') return false;
    ++i;
    if (!ReadDecimal(numbers, i, lineNumber)) return false;
    siteNumber = site;
    line = lineNumber;
    // The text is shortened last, because numbers is a view into it and a failed parse must leave
    // it unchanged.
    text.resize(start);
    return true;
}

ModValTable::ModValTable(MessageBox messageBox, std::function<int64_t()> programFileTime)
    : mMessageBox(std::move(messageBox)), mProgramFileTime(std::move(programFileTime)) {}

// Calling this again for a registered site returns the same record. A site without the marker or a
// valid suffix still gets a record, but no re-read reaches it, so its set byte stays 0. The table
// keeps the address of the site, which must therefore outlive it.
ModValRecord* ModValTable::RegisterSite(ModValSite& site) {
    if (site.unregistered == 0 && site.record != nullptr) return site.record;
    const std::string_view text = site.text != nullptr ? site.text : "";
    if (text.substr(0, kMarker.size()) == kMarker) {
        std::string path(text.substr(kMarker.size()));
        int32_t siteNumber = 0;
        int32_t line = 0;
        if (ParseModValSuffix(path, siteNumber, line)) {
            // Sites join the table as they register: the program image is not searched.
            SourceFile& file = mFiles[path];
            file.used = true;
            // A second site with the same path and number replaces the first in the table, though
            // both keep their own records.
            file.sites[siteNumber] = SiteEntry{&site, line};
        }
    }
    mRecords.push_back(std::make_unique<ModValRecord>());
    // The site holds a raw pointer, which stays valid as mRecords grows because each record is a
    // separate heap object owned by the table.
    site.record = mRecords.back().get();
    site.unregistered = 0;
    return site.record;
}

// The result is false in every case, so callers can report and fail in one return statement. With
// no message box set the text is dropped.
bool ModValTable::Error(const std::string& text, const char* title) {
    if (mMessageBox) mMessageBox(text, title);
    return false;
}

bool ModValTable::Reparse() {
    // The first pass takes the program file's time as its baseline, so sources edited since the
    // build count as changed. A time of 0 is asked for again on the next pass.
    if (mNewestTime == 0 && mProgramFileTime) mNewestTime = mProgramFileTime();
    bool changed = false;
    std::vector<std::string> parsed;
    for (const auto& [path, file] : mFiles) {
        if (!file.used) continue;
        const int64_t modified = platform::GetModifiedTime(path);
        if (modified > mNewestTime) {
            mNewestTime = modified;
            changed = true;
        }
        parsed.push_back(path);
        // The file is read whether or not it is newer; the times decide only between a true result
        // and the warning.
        if (!ReparseFile(path, file)) return false;
    }
    if (changed) return true;
    std::string list;
    for (const std::string& path : parsed) list += (list.empty() ? "" : "\r\n  ") + path;
    return Error("WARNING: No file changes detected.  Files parsed: \r\n  " + (parsed.empty() ? "none" : list),
                 "MODVAL WARNING!");
}

bool ModValTable::ReadSiteArgument(std::string_view argument, ModValSite& site) const {
    std::string text;
    int32_t integer = 0;
    double real = 0;
    // The order matters: "5)" would also parse as a real, but the integer parser takes it first.
    // The record then holds 5, 0.0 and "", since the fields of the kinds that did not match are
    // reset too.
    if (!ParseModValString(argument, text) && !ParseModValInt(argument, mNamedConstants, integer) &&
        !ParseModValDouble(argument, real)) {
        return false;
    }
    ModValRecord& record = *site.record;
    record.stringValue = text;
    record.intValue = integer;
    record.doubleValue = real;
    record.set = 1;
    return true;
}

bool ModValTable::ReparseFile(const std::string& path, const SourceFile& file) {
    std::string content;
    if (!ReadWholeFile(path, content)) return Error("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!");

    // The map yields sites by number, which is also their line order, so one forward cursor can
    // follow the scan. Working on a copy lets RegisterSite change the map during the walk.
    std::vector<SiteEntry> sites;
    for (const auto& [number, entry] : file.sites) sites.push_back(entry);
    size_t nextSite = 0;

    // The state outlives each line, because block comments and backslash-continued strings or line
    // comments run on into the next.
    enum class State { Code, String, LineComment, BlockComment } state = State::Code;
    const std::vector<std::string_view> lines = SplitLines(content);
    int lineNumber = 0;
    for (const std::string_view line : lines) {
        ++lineNumber;
        const bool continued = !line.empty() && line.back() == '\\';
        if (state == State::LineComment) {
            if (!continued) state = State::Code;
            continue;
        }
        for (size_t i = 0; i < line.size();) {
            const char c = line[i];
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (state == State::String) {
                if (c == '\\') {
                    // An escape at the end of the line moves i past the size, which the loop
                    // condition ends normally.
                    i += 2;
                } else {
                    if (c == '"') state = State::Code;
                    ++i;
                }
            } else if (state == State::BlockComment) {
                if (c == '*' && next == '/') {
                    state = State::Code;
                    i += 2;
                } else {
                    ++i;
                }
            } else if (c == '"') {
                state = State::String;
                ++i;
            } else if (c == '/' && next == '/') {
                if (continued) state = State::LineComment;
                break;
            } else if (c == '/' && next == '*') {
                state = State::BlockComment;
                i += 2;
            } else {
                if (c == '(' && OpensSite(line, i)) {
                    while (nextSite < sites.size() && sites[nextSite].line < lineNumber) ++nextSite;
                    if (nextSite < sites.size() && sites[nextSite].line == lineNumber) {
                        ModValSite& site = *sites[nextSite++].site;
                        if (site.unregistered != 0 || site.record == nullptr) RegisterSite(site);
                        // The argument is the rest of this line, so a literal placed on the line
                        // after the parenthesis is a parsing error.
                        if (!ReadSiteArgument(line.substr(i + 1), site)) {
                            return Error(Format("ERROR in %s on line %d.  Parsing Error.", path, lineNumber),
                                         "MODVAL ERROR");
                        }
                    }
                }
                // Just the parenthesis is passed over; the argument is then scanned as ordinary
                // code, so that a quoted literal goes through the String state.
                ++i;
            }
        }
        if (state == State::String && !continued) {
            return Error(Format("ERROR in %s on line %d: Error parsing quotes", path, lineNumber), "MODVAL ERROR");
        }
    }
    if (state == State::String) {
        return Error(Format("ERROR in %s on line %d: Error parsing quotes", path, lineNumber), "MODVAL ERROR");
    }
    // This state survives the loop only when the last line is part of a line comment and ends in a
    // backslash.
    if (state == State::LineComment) {
        return Error(Format("ERROR in %s on line %d: Error parsing c++ comment", path, lineNumber), "MODVAL ERROR");
    }
    if (state == State::BlockComment) {
        return Error(Format("ERROR in %s on line %d: Error parsing c comment", path, lineNumber), "MODVAL ERROR");
    }
    return true;
}

namespace {

// Built on the first call, so sites may register during static start-up in whatever order their
// files are initialised.
ModValTable& GlobalTable() {
    static ModValTable table(
        [](const std::string& text, const std::string& title) { platform::DebugOutput(title + ": " + text + "\n"); },
        // The running program's file; stat follows the link to it.
        [] { return platform::GetModifiedTime("/proc/self/exe"); });
    return table;
}

}  // namespace

ModValRecord* RegisterModValSite(ModValSite* site) {
    return site != nullptr ? GlobalTable().RegisterSite(*site) : nullptr;
}

bool ReparseModValues() {
    return GlobalTable().Reparse();
}

void SetModValMessageBox(ModValTable::MessageBox messageBox) {
    GlobalTable().SetMessageBox(std::move(messageBox));
}
