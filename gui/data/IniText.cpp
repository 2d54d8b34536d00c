/*
 * Looks up values directly in raw INI text, with no parsed table in between. A lookup chains
 * positions: the section search gives the offset after "]", the key search runs from there to the
 * next "[", and the value is cut from after the "=". Section search and listing share one bracket
 * scanner, so they agree on what a section is.
 */
#include "gui/data/IniText.h"

bool IniIsBlank(char c) { return c == '\n' || c == '\t' || c == '\r' || c == ' ' || c == '\0'; }

// Blanks are skipped in run only. The run "My Key" matches the name "MyKey", but a name that
// itself holds a blank matches nothing.
bool IniNameEquals(std::string_view name, std::string_view run) {
    size_t matched = 0;
    for (char c : run) {
        if (IniIsBlank(c)) continue;
        if (matched == name.size() || name[matched] != c) return false;
        ++matched;
    }
    return matched == name.size();
}

namespace {

// Calls found(start, end) for each bracketed run in file order until it returns true; gives
// the position after the "]" of that run, or kIniNotFound. A second "[" inside an open
// bracket belongs to the run; a "]" with no open bracket is ignored.
template <typename Found>
size_t ScanBrackets(std::string_view text, Found found) {
    bool open = false;
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' && !open) {
            open = true;
            runStart = i + 1;
        } else if (c == ']' && open) {
            open = false;
            if (found(text.substr(runStart, i - runStart))) return i + 1;
        }
    }
    return kIniNotFound;
}

}  // namespace

size_t IniFindSection(std::string_view text, std::string_view section) {
    return ScanBrackets(text, [&](std::string_view run) { return IniNameEquals(section, run); });
}

size_t IniFindKey(std::string_view text, size_t body, std::string_view key) {
    size_t runStart = body;
    for (size_t i = body; i < text.size(); ++i) {
        const char c = text[i];
        // This holds inside values too: after "a=x[1]", later keys of the section are not found.
        if (c == '[') return kIniNotFound;
        if (c == '\n') {
            runStart = i + 1;
        } else if (c == '=') {
            if (IniNameEquals(key, text.substr(runStart, i - runStart))) return i + 1;
            // The text after a non-matching "=" may be a key itself: in "a=b=c", key b has the
            // value "c".
            runStart = i + 1;
        }
    }
    return kIniNotFound;
}

std::string_view IniValueAt(std::string_view text, size_t valueStart) {
    // Line ends are not skipped, so an empty value does not take in the next line.
    size_t start = valueStart;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\0')) ++start;
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    return text.substr(start, end - start);
}

IniResult IniLookup(std::string_view text, std::string_view section, std::string_view key, std::string& value,
                    int maxLength) {
    value.clear();
    const size_t body = IniFindSection(text, section);
    if (body == kIniNotFound) return kIniNoSection;
    const size_t valueStart = IniFindKey(text, body, key);
    if (valueStart == kIniNotFound) return kIniNoKey;
    const std::string_view found = IniValueAt(text, valueStart);
    // The sign is tested first because a negative length would become a huge size_t.
    if (maxLength < 0 || found.size() > size_t(maxLength)) return kIniNoKey;
    value.assign(found);
    return kIniFound;
}

bool IniListSections(std::string_view text, std::vector<std::string>& names, int bufferSize) {
    names.clear();
    if (bufferSize < 1) return false;  // not even room for the closing NUL
    const size_t limit = size_t(bufferSize);
    size_t used = 0;
    bool fits = true;
    ScanBrackets(text, [&](std::string_view run) {
        // Each name costs its length and a NUL, and one byte must remain for the closing NUL. With
        // bufferSize 8, "abc" and "de" end at 7 and fit; "abc" and "def" end at 8 and do not.
        const size_t end = used + run.size() + 1;
        if (end >= limit) {
            fits = false;
            return true;  // stop the scan
        }
        names.emplace_back(run);
        used = end;
        return false;
    });
    return fits;
}
