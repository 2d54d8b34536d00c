// Profile and high-score files on arbitrary bytes: whatever loads must write back as a whole
// file of the layout's size.
#include <cstddef>
#include <cstdint>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"

// Feeds the same bytes to the profile loader and then to the score loader, and traps when the
// globals they fill break a rule.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool loaded = LoadProfilesFromBytes(data, size);
    if (loaded != !gProfiles.empty()) __builtin_trap();
    // The header and all loaded records must fit in the input, so a record cut short at the end
    // may not be counted.
    if (gProfiles.size() * kProfileRecordSize + kProfileHeaderSize > size && loaded) __builtin_trap();
    if (gProfileHeader.count != gProfiles.size()) __builtin_trap();
    for (const sProfile& profile : gProfiles) {
        if (profile.currentEpisode < 0 || profile.currentEpisode >= kEpisodeCount) __builtin_trap();
        if (profile.currentLevel < 0 || profile.currentLevel >= kLevelsPerEpisode) __builtin_trap();
        if (NameOf(profile.name).size() > size_t(kNameUnits)) __builtin_trap();
        uint8_t bytes[kProfileRecordSize];
        EncodeProfile(profile, bytes);
    }
    if (gCurrentProfile) FindProfile(NameOf(gCurrentProfile->name));

    LoadScoresFromBytes(data, size);
    for (const sScoreEntry& entry : gScoreTable)
        if (NameOf(entry.name).size() > size_t(kNameUnits)) __builtin_trap();
    // The store is global and outlives this call, so it is emptied before the next input.
    ResetProfileStore();
    return 0;
}
