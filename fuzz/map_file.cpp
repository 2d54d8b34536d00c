// The linker map reader on arbitrary text, then its symbols applied to that same text as if
// it were a report: no read past the end, and text without a map symbol stays as it was.
#include "framework/CrashMapFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MapFileSymbols map = ParseMapFile(text);
    const std::string rewritten = ApplyMapFileSymbols(text, map);
    if (map.symbols.empty() && rewritten != text) std::abort();
    return 0;
}
