// Profile file on arbitrary bytes: only complete records load, every loaded record keeps its
// episode and level inside the game, and each writes back in its layout.
#include <cstddef>
#include <cstdint>

#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool loaded = LoadProfilesFromBytes(data, size);
    if (loaded != !gProfiles.empty()) __builtin_trap();
    if (loaded && kProfileHeaderSize + gProfiles.size() * kProfileRecordSize > size) __builtin_trap();
    if (gProfileHeader.count != gProfiles.size()) __builtin_trap();
    for (const sProfile& profile : gProfiles) {
        if (profile.currentEpisode < 0 || profile.currentEpisode >= kEpisodeCount) __builtin_trap();
        if (profile.currentLevel < 0 || profile.currentLevel >= kLevelsPerEpisode) __builtin_trap();
        if (profile.furthestEpisode >= uint32_t(kEpisodeCount)) __builtin_trap();
        if (profile.furthestLevel >= uint32_t(kLevelsPerEpisode)) __builtin_trap();
        if (NameOf(profile.name).size() > size_t(kNameUnits)) __builtin_trap();
        uint8_t bytes[kProfileRecordSize];
        EncodeProfile(profile, bytes);
    }
    if (gCurrentProfile && FindProfile(NameOf(gCurrentProfile->name)) == nullptr) __builtin_trap();
    ResetProfileStore();
    return 0;
}
