// The text table parser on file bytes from the fuzzer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/tables/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<sTextEntry> entries;
    ParseTextTable(data, size, entries);
    return 0;
}
