/*
 * Answers INI lookups from one process-wide cache that holds the bytes of a single file. A string
 * or section-name request takes the cache lock, loads the file unless its bytes are already there,
 * and scans them with the lock still held. The numeric readers go through the string reader and
 * convert their own copy of the text once the lock is released. Repeated lookups in one non-empty
 * file cost a single load, while alternating between two files loads again at each switch.
 */
#include "gui/data/IniFile.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string_view>

#include "gui/data/GameFile.h"

namespace {

// The largest value IniGetInt and IniGetFloat read.
constexpr int kNumberLength = 10;

struct IniCache {
    std::mutex lock;
    sFileBuffer file;
};

IniCache& Cache() {
    // Initialised once, on the first call, even when several threads arrive together, so they all
    // share the same lock.
    static IniCache cache;
    return cache;
}

// With the lock held: makes the cache hold the file's bytes; false when it cannot.
bool LoadLocked(IniCache& cache, const std::string& path) {
    if (path.size() > kIniMaxPathLength) return false;
    // The path is stored before loading, so a matching path alone does not prove that bytes are
    // there. With size 0, as after an empty file, the load is tried again.
    if (path == cache.file.path && cache.file.size > 0) return true;
    cache.file.path = path;
    return LoadFileBuffer(cache.file);
}

// The view points into the cache's own bytes, so it may be used only while the lock is held and
// before another load.
std::string_view TextOf(const IniCache& cache) {
    return {reinterpret_cast<const char*>(cache.file.data.data()), cache.file.data.size()};
}

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "0x" or "0X" followed by a hexadecimal digit, or by a point and one.
bool IsHexPrefix(const char* first, const char* last) {
    // The length tests come before the reads they protect: "0x" fails at once, and "0x." fails for
    // want of a fourth character, while "0x.8" passes.
    if (last - first < 3 || first[0] != '0' || (first[1] != 'x' && first[1] != 'X')) return false;
    if (IsHexDigit(first[2])) return true;
    return first[2] == '.' && last - first >= 4 && IsHexDigit(first[3]);
}

}  // namespace

IniResult IniGetString(const std::string& path, const std::string& section, const std::string& key,
                       std::string& value, int maxLength) {
    value.clear();
    IniCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!LoadLocked(cache, path)) return kIniUnreadable;
    // IniLookup copies the text into value before the guard lets go, so a later load cannot change
    // what the caller holds.
    return IniLookup(TextOf(cache), section, key, value, maxLength);
}

bool IniGetFloat(const std::string& path, const std::string& section, const std::string& key, float& value) {
    std::string text;
    if (IniGetString(path, section, key, text, kNumberLength) != kIniFound) return true;
    value = IniParseFloat(text);
    return false;
}

bool IniGetInt(const std::string& path, const std::string& section, const std::string& key, int& value) {
    std::string text;
    if (IniGetString(path, section, key, text, kNumberLength) != kIniFound) return true;
    value = IniParseInt(text);
    return false;
}

int IniGetSectionNames(const std::string& path, std::vector<std::string>& names, int bufferSize) {
    names.clear();
    IniCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!LoadLocked(cache, path)) return 0;
    return IniListSections(TextOf(cache), names, bufferSize) ? 1 : 0;
}

void FreeIniCache() {
    IniCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // Taken under the lock so that no other thread is scanning the bytes while they are freed.
    FreeFileBuffer(cache.file);
}

float IniParseFloat(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own after the one handled above.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0f;
    double number = 0.0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // A hexadecimal number ("0x1.8p3") as strtod reads it; from_chars wants it without its
    // prefix. After a bare "0x" only the 0 is a number.
    const bool hex = IsHexPrefix(first, last);
    // "0x1.8p3" becomes "1.8p3", which is 1.5 times 8, or 12.
    if (hex) first += 2;
    // Parsing stops at the first character that does not fit, so "12abc" gives 12. The point is
    // the decimal sign whatever locale is set.
    const auto [end, error] =
        hex ? std::from_chars(first, last, number, std::chars_format::hex) : std::from_chars(first, last, number);
    if (error == std::errc::result_out_of_range) {
        // As strtod: too large gives infinity, too small gives 0.
        const std::string_view digits(first, size_t(end - first));
        const size_t exponent = digits.find_first_of(hex ? "pP" : "eE");
        // from_chars leaves number unchanged when the value is out of range, so the exponent's
        // sign tells the direction: "1e-400" gives 0 and "1e400" gives infinity.
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < digits.size() &&
                          digits[exponent + 1] == '-';
        number = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        number = 0.0;
    }
    if (negative) number = -number;
    // A double beyond the float range would be undefined to convert.
    if (number > double(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
    if (number < -double(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
    return float(number);
}

int IniParseInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t number = 0;
    // One more than the largest int, so that "-2147483648" can be reached once the sign is
    // applied.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        // Clamping at each digit keeps the next multiplication by ten inside 64 bits however long
        // the text is. "9999999999" stops at 2147483648 and is returned as 2147483647.
        if (number > kLimit) number = kLimit;
    }
    if (negative) number = -number;
    if (number > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (number < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int(number);
}
