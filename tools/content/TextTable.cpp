// UTF-8 text-table sources to the game's UTF-16LE file.
#include "tools/content/TextTable.h"

#include <map>

namespace content {
namespace {

// Low byte first, so the mark 0xFEFF is written as FF FE.
void PutUnit(std::vector<uint8_t>* out, uint32_t unit) {
    out->push_back(uint8_t(unit));
    out->push_back(uint8_t(unit >> 8));
}

}  // namespace

// One pass checks, tracks keys and writes. Keys, tabs and line ends all go to the output, carriage
// returns included; those are dropped only from the key used for comparison. After a failure bytes
// holds the part written so far.
bool CompileTextTable(const std::string& text, const std::string& fileName, std::vector<uint8_t>* bytes,
                      SourceError* error) {
    bytes->clear();
    PutUnit(bytes, 0xFEFF);
    int line = 1;
    bool inKey = true;
    std::string key;
    std::map<std::string, int> keyLines;  // a key given twice would silently hide one of its texts
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start one. The
        // bounds test below must come before the loop that reads the following bytes.
        int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool valid = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const uint8_t next = uint8_t(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // Smallest code point each length may carry, indexed by length. The bytes C0 80 decode to
        // 0, below 0x80, and are refused as overlong. Surrogates and codes above 0x10FFFF are
        // refused too.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            *error = SourceError{fileName, line, "the text is not valid UTF-8"};
            return false;
        }
        // inKey holds until the first tab, so a line without a tab must be ASCII throughout.
        if (inKey && code >= 0x80) {
            *error = SourceError{fileName, line, "a key must be plain ASCII"};
            return false;
        }
        // Only the first tab of a line ends the key; later ones belong to the text. A line without
        // a tab never registers a key.
        if (inKey && code == '\t') {
            inKey = false;
            std::erase(key, '\r');
            const auto [first, added] = keyLines.emplace(key, line);
            if (!added) {
                *error = SourceError{fileName, line,
                                     "the key \"" + key + "\" is given twice (first on line " +
                                         std::to_string(first->second) + ")"};
                return false;
            }
        } else if (inKey && code != '\n') {
            key.push_back(char(code));
        }
        if (code == '\n') {
            ++line;
            inKey = true;
            key.clear();
        }
        // Codes beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            PutUnit(bytes, 0xD800 + ((code - 0x10000) >> 10));
            PutUnit(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            PutUnit(bytes, code);
        }
        i += size_t(length);
    }
    return true;
}

// Uses the same key rule as CompileTextTable, up to the first tab with carriage returns removed,
// but checks neither encoding nor duplicates.
std::vector<std::string> TextTableKeys(const std::string& text) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end still counts; start then moves past the end of the text
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            std::string key = line.substr(0, tab);
            std::erase(key, '\r');
            keys.push_back(key);
        }
        start = end + 1;
    }
    return keys;
}

}  // namespace content
