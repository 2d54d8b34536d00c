// INI dialect on arbitrary bytes: the first line names a section and a key to look up, the
// rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/data/IniFile.h"
#include "gui/data/IniText.h"
#include "gui/data/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string_view query = lineEnd == std::string_view::npos ? input : input.substr(0, lineEnd);
    const std::string_view text = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    const size_t space = query.find(' ');
    const std::string_view section = query.substr(0, space);
    const std::string_view key = space == std::string_view::npos ? std::string_view() : query.substr(space + 1);

    std::string value;
    const IniResult result = IniLookup(text, section, key, value, int(size % 600));
    if (result != kIniFound && !value.empty()) __builtin_trap();
    if (value.size() > size % 600) __builtin_trap();
    IniParseInt(value);
    IniParseFloat(value);

    std::vector<std::string> names;
    const bool fits = IniListSections(text, names, int(size % 300));
    size_t used = 0;
    for (const std::string& name : names) used += name.size() + 1;
    if (fits && used >= size % 300) __builtin_trap();  // the list and its closing NUL fit

    sTextFile lines;
    SplitTextLines(text.data(), text.size(), lines);
    for (std::string& line : lines.lines) SplitNameValue(line, '=');
    return 0;
}
