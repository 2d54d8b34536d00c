#pragma once
// Symbols from a linker map file, put in place of the section:offset addresses of a crash
// report. The tool chain here writes no such files, so in practice nothing is found; the
// reader still takes any text safely.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// Every character 0-9, A-F or a-f (an empty text reads as 0); false otherwise.
bool HexTextToNumber(std::string_view text, uint64_t& value);

struct MapFileSymbols {
    using Key = std::pair<uint32_t, uint64_t>;  // section, offset
    struct SourceLine {
        std::string file;
        int32_t line = 0;
    };
    std::map<Key, std::string> symbols;
    std::map<Key, SourceLine> lines;
};

// Public-symbol lines (" 0001:00000100       name ...") and the "Line numbers" blocks.
MapFileSymbols ParseMapFile(std::string_view text);

// Replaces each section:offset in the report that falls at or after a symbol of its section
// by the symbol's name, "+0x%X" of the distance when it is not 0, and the nearest source
// line when the map has one in that section.
std::string ApplyMapFileSymbols(const std::string& report, const MapFileSymbols& map);

// The first "*.map" file of the working folder applied to the report; the report unchanged
// when there is none or it cannot be read.
std::string LoadMapFileSymbols(const std::string& report);
