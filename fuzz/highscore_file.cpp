// High-score file on arbitrary bytes: only complete entries load, names stay in their field.
#include <cstddef>
#include <cstdint>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadScoresFromBytes(data, size);
    for (size_t i = 0; i < kScoreEntryCount; ++i) {
        const sScoreEntry& entry = gScoreTable[i];
        if (NameOf(entry.name).size() > size_t(kNameUnits)) __builtin_trap();
        if ((i + 1) * kScoreEntrySize > size && entry.score != 0) __builtin_trap();
        uint8_t bytes[kScoreEntrySize];
        EncodeScoreEntry(entry, bytes);
    }
    ResetHighScores();
    return 0;
}
