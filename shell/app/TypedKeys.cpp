/*
 * Keeps a rolling buffer of typed characters and compares its tail with the code words. A match
 * empties the buffer, so one typing of a word takes effect once. CheckCheatWords reports a match
 * even without a current profile, in which case the unlock and money words change nothing.
 */
#include "shell/app/TypedKeys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "shell/app/GameApp.h"
#include "shell/app/GameGlobals.h"

namespace {

std::u16string gTypedKeys;

constexpr int32_t kMoneyGift = 100000;

void UnlockEveryLevel(sProfile& profile) {
    for (int e = 0; e < kEpisodeCount; ++e)
        for (int l = 0; l < kLevelsPerEpisode; ++l) profile.SetLevelRating(e, l, 2);
    profile.furthestEpisode = 4;
    profile.furthestLevel = 10;
}

void GiveMoney(sProfile& profile) {
    // Saturating: a player typing the word thousands of times keeps the largest amount.
    const int64_t money = static_cast<int64_t>(profile.money) + kMoneyGift;
    // The sum is taken in 64 bits so that the clamp sees its true value: 2147450000 + 100000 is
    // stored as 2147483647.
    profile.money = static_cast<int32_t>(std::min<int64_t>(money, std::numeric_limits<int32_t>::max()));
    const uint64_t total = static_cast<uint64_t>(profile.totalScore) + kMoneyGift;
    profile.totalScore = static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

void AppendTypedKey(char16_t character) {
    gTypedKeys.push_back(character);
    // Trims from the front, so the newest characters, where a word is looked for, survive.
    if (gTypedKeys.size() > kTypedKeysKept) gTypedKeys.erase(0, gTypedKeys.size() - kTypedKeysKept);
}

bool TypedKeysEndWith(const std::u16string& word) {
    // Sizes are unsigned: without this test the subtraction below would wrap around for a short
    // buffer.
    if (word.size() > gTypedKeys.size()) return false;
    if (gTypedKeys.compare(gTypedKeys.size() - word.size(), word.size(), word) != 0) return false;
    gTypedKeys.clear();
    return true;
}

bool CheckCheatWords() {
    if (TypedKeysEndWith(kCodeUnlockAll)) {
        if (gCurrentProfile != nullptr) UnlockEveryLevel(*gCurrentProfile);
        return true;
    }
    if (TypedKeysEndWith(kCodeMoney)) {
        if (gCurrentProfile != nullptr) GiveMoney(*gCurrentProfile);
        return true;
    }
    for (int32_t track = 0; track < 4; ++track) {
        if (TypedKeysEndWith(kCodeMusicTracks[track])) {
            // Stored zero-based, so the third word stores 2, and set before the music is started.
            gForcedMusicTrack = track;
            if (gGameApp != nullptr) gGameApp->PlayEpisodeMusic();
            return true;
        }
    }
    return false;
}

const std::u16string& TypedKeys() { return gTypedKeys; }
void ClearTypedKeys() { gTypedKeys.clear(); }
