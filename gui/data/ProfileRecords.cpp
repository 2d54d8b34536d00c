/*
 * Converts profiles, score entries and the profile file header between structs and byte records
 * with fixed offsets. Numbers and names pass through helpers that handle single bytes, lowest
 * first, so the layout depends neither on the machine's byte order nor on struct padding. Each
 * offset stands in both the decoder and the encoder, and the two must change together. No length
 * is passed, so the caller must supply a whole record.
 */
#include "gui/data/ProfileRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The bytes 01 02 00 00 give 513. Each byte is widened before its shift, because a plain uint8_t
// is promoted to int and a high top byte would run into the sign bit.
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t GetI32(const uint8_t* p) { return int32_t(GetU32(p)); }
// Keeps the bits and changes only the type: 0x3F800000 gives 1.0, where a numeric conversion would
// give 1065353216.
float GetF32(const uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
void PutI32(uint8_t* p, int32_t v) { PutU32(p, uint32_t(v)); }
void PutF32(uint8_t* p, float v) { PutU32(p, std::bit_cast<uint32_t>(v)); }

PlayerName GetName(const uint8_t* p) {
    PlayerName name{};
    // All units are copied, including those after a terminating zero, so a name field comes back
    // from a round trip unchanged.
    for (int i = 0; i < kNameUnits; ++i) name[size_t(i)] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    return name;
}

void PutName(uint8_t* p, const PlayerName& name) {
    for (int i = 0; i < kNameUnits; ++i) {
        p[2 * i] = uint8_t(name[size_t(i)]);
        p[2 * i + 1] = uint8_t(name[size_t(i)] >> 8);
    }
}

template <typename T, size_t N>
void GetBytes(const uint8_t* p, std::array<T, N>& out) {
    // N counts elements while memcpy counts bytes, and the two agree only for one-byte types.
    static_assert(sizeof(T) == 1);
    std::memcpy(out.data(), p, N);
}

template <typename T, size_t N>
void PutBytes(uint8_t* p, const std::array<T, N>& in) {
    static_assert(sizeof(T) == 1);
    std::memcpy(p, in.data(), N);
}

// Goes to the nearest valid index: with a count of 10, -1 becomes 0 and 12 becomes 9. The count
// must be at least 1.
int32_t KeepInRange(int32_t value, int32_t count) { return value < 0 ? 0 : value < count ? value : count - 1; }
// There is no negative side here: the bytes FF FF FF FF read as 4294967295 and become count - 1,
// where the signed form gives 0.
uint32_t KeepInRange(uint32_t value, uint32_t count) { return value < count ? value : count - 1; }

bool ValidEpisode(int e) { return e >= 0 && e < kEpisodeCount; }
bool ValidLevel(int l) { return l >= 0 && l < kLevelsPerEpisode; }

}  // namespace

std::u16string NameOf(const PlayerName& field) {
    // A name that fills the field has no terminating zero, so the field's size ends the search as
    // well.
    size_t length = 0;
    while (length < field.size() && field[length] != 0) ++length;
    return std::u16string(field.data(), length);
}

std::u16string CutName(const std::u16string& name, int maxLength) {
    // A negative maxLength is raised to 0 before the cast, which would otherwise turn it into a
    // huge length.
    size_t length = std::min(name.size(), size_t(std::max(maxLength, 0)));
    // A cut between the two halves of a surrogate pair drops the first half as well.
    if (length > 0 && length < name.size() && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
    return name.substr(0, length);
}

void SetName(PlayerName& field, const std::u16string& name, int maxLength) {
    // Clears the tail of a longer earlier name, which would otherwise show up after a shorter one
    // and be saved with it.
    field.fill(0);
    // The field's own size caps maxLength, so the copy below cannot run past the end.
    const std::u16string cut = CutName(name, std::min(maxLength, kNameUnits));
    std::copy(cut.begin(), cut.end(), field.begin());
}

sProfileFileHeader DecodeProfileHeader(const uint8_t* bytes) {
    sProfileFileHeader header;
    // The count and the record size are handed on exactly as stored, with no range applied.
    header.count = GetU32(bytes);
    header.currentName = GetName(bytes + 4);
    header.recordSize = GetU32(bytes + 44);
    return header;
}

void EncodeProfileHeader(const sProfileFileHeader& header, uint8_t* bytes) {
    PutU32(bytes, header.count);
    PutName(bytes + 4, header.currentName);
    PutU32(bytes + 44, header.recordSize);
}

sProfile DecodeProfile(const uint8_t* b) {
    sProfile p;
    p.name = GetName(b);
    p.fullScreen = b[40];
    p.customCursors = b[41];
    // Bytes 42 and 43 belong to no field; the float starts at the next multiple of four.
    p.musicVolume = GetF32(b + 44);
    p.effectsVolume = GetF32(b + 48);
    // The four position fields are brought into range so that they can index the episode and level
    // tables.
    p.currentEpisode = KeepInRange(GetI32(b + 52), kEpisodeCount);
    p.currentLevel = KeepInRange(GetI32(b + 56), kLevelsPerEpisode);
    p.furthestEpisode = KeepInRange(GetU32(b + 60), uint32_t(kEpisodeCount));
    p.furthestLevel = KeepInRange(GetU32(b + 64), uint32_t(kLevelsPerEpisode));
    p.totalScore = GetU32(b + 68);
    p.money = GetI32(b + 72);
    // Three tables follow one another, each stored episode by episode: upgrades from byte 76,
    // ratings from 332 and scores from 372. Scores take four bytes each, so level 2 of episode 1
    // is at 372 + 4 * (kLevelsPerEpisode + 2).
    for (int e = 0; e < kEpisodeCount; ++e) {
        GetBytes(b + 76 + e * kUpgradesPerEpisode, p.upgradeLevels[size_t(e)]);
        GetBytes(b + 332 + e * kLevelsPerEpisode, p.levelRatings[size_t(e)]);
        for (int l = 0; l < kLevelsPerEpisode; ++l)
            p.levelScores[size_t(e)][size_t(l)] = GetI32(b + 372 + 4 * (e * kLevelsPerEpisode + l));
    }
    p.episodeUnlockCount = GetI32(b + 532);
    p.gradePoints = GetI32(b + 536);
    p.ratingTotal = GetI32(b + 540);
    p.previousRatingTotal = GetI32(b + 544);
    GetBytes(b + 548, p.trophies);
    p.perfectBlenderCount = GetI32(b + 560);
    p.perfectFishTankCount = GetI32(b + 564);
    p.perfectShashlikCount = GetI32(b + 568);
    p.perfectTeaCount = GetI32(b + 572);
    p.veryHappyCustomers = GetI32(b + 576);
    p.customersServed = GetI32(b + 580);
    p.levelStartFlag = b[584];
    p.tips = b[585];
    GetBytes(b + 586, p.tutorialSteps);
    p.lastLevel = GetI32(b + 636);
    p.lastEpisode = GetI32(b + 640);
    p.lastResult = GetI32(b + 644);
    p.savedGameFlag = b[648];
    return p;
}

void EncodeProfile(const sProfile& p, uint8_t* b) {
    // Bytes that belong to no field are written as 0, so equal profiles give equal records. The
    // buffer must have room for kProfileRecordSize bytes.
    std::memset(b, 0, kProfileRecordSize);
    PutName(b, p.name);
    b[40] = p.fullScreen;
    b[41] = p.customCursors;
    PutF32(b + 44, p.musicVolume);
    PutF32(b + 48, p.effectsVolume);
    // Positions are written as they stand. The range is applied on decoding, so a value outside it
    // comes back changed.
    PutI32(b + 52, p.currentEpisode);
    PutI32(b + 56, p.currentLevel);
    PutU32(b + 60, p.furthestEpisode);
    PutU32(b + 64, p.furthestLevel);
    PutU32(b + 68, p.totalScore);
    PutI32(b + 72, p.money);
    for (int e = 0; e < kEpisodeCount; ++e) {
        PutBytes(b + 76 + e * kUpgradesPerEpisode, p.upgradeLevels[size_t(e)]);
        PutBytes(b + 332 + e * kLevelsPerEpisode, p.levelRatings[size_t(e)]);
        for (int l = 0; l < kLevelsPerEpisode; ++l)
            PutI32(b + 372 + 4 * (e * kLevelsPerEpisode + l), p.levelScores[size_t(e)][size_t(l)]);
    }
    PutI32(b + 532, p.episodeUnlockCount);
    PutI32(b + 536, p.gradePoints);
    PutI32(b + 540, p.ratingTotal);
    PutI32(b + 544, p.previousRatingTotal);
    PutBytes(b + 548, p.trophies);
    PutI32(b + 560, p.perfectBlenderCount);
    PutI32(b + 564, p.perfectFishTankCount);
    PutI32(b + 568, p.perfectShashlikCount);
    PutI32(b + 572, p.perfectTeaCount);
    PutI32(b + 576, p.veryHappyCustomers);
    PutI32(b + 580, p.customersServed);
    b[584] = p.levelStartFlag;
    b[585] = p.tips;
    PutBytes(b + 586, p.tutorialSteps);
    PutI32(b + 636, p.lastLevel);
    PutI32(b + 640, p.lastEpisode);
    PutI32(b + 644, p.lastResult);
    b[648] = p.savedGameFlag;
}

// Needs 44 bytes: the name field, then the score at byte 40.
sScoreEntry DecodeScoreEntry(const uint8_t* bytes) {
    sScoreEntry entry;
    entry.name = GetName(bytes);
    entry.score = GetU32(bytes + 40);
    return entry;
}

void EncodeScoreEntry(const sScoreEntry& entry, uint8_t* bytes) {
    PutName(bytes, entry.name);
    PutU32(bytes + 40, entry.score);
}

uint8_t sProfile::GetUpgradeLevel(int e, int i) const {
    // An index outside the table gives 0, which the caller cannot tell from a stored 0.
    return ValidEpisode(e) && i >= 0 && i < kUpgradesPerEpisode ? upgradeLevels[size_t(e)][size_t(i)] : 0;
}

void sProfile::SetUpgradeLevel(int e, int i, uint8_t value) {
    // A write outside the table is dropped without notice.
    if (ValidEpisode(e) && i >= 0 && i < kUpgradesPerEpisode) upgradeLevels[size_t(e)][size_t(i)] = value;
}

uint8_t sProfile::GetFirstUpgradeLevel(int e) const { return GetUpgradeLevel(e, 0); }

uint8_t sProfile::GetLevelRating(int e, int l) const {
    return ValidEpisode(e) && ValidLevel(l) ? levelRatings[size_t(e)][size_t(l)] : 0;
}

void sProfile::SetLevelRating(int e, int l, uint8_t value) {
    if (ValidEpisode(e) && ValidLevel(l)) levelRatings[size_t(e)][size_t(l)] = value;
}

int32_t sProfile::GetLevelScore(int e, int l) const {
    return ValidEpisode(e) && ValidLevel(l) ? levelScores[size_t(e)][size_t(l)] : 0;
}

void sProfile::SetLevelScore(int e, int l, int32_t value) {
    if (ValidEpisode(e) && ValidLevel(l)) levelScores[size_t(e)][size_t(l)] = value;
}

// The flags are the elements of trophies, so this index has the range of that array.
uint8_t sProfile::GetFlag(int i) const { return i >= 0 && i < kTrophyCount ? trophies[size_t(i)] : 0; }

void sProfile::SetFlag(int i, uint8_t value) {
    if (i >= 0 && i < kTrophyCount) trophies[size_t(i)] = value;
}

// Episode and level are compared as a pair, the episode first. From a furthest position of (1, 7),
// a current (2, 0) moves it to (2, 0), while (1, 3) leaves it alone.
void sProfile::UpdateFurthestLevel() {
    // Needs positions that are not negative, as decoding provides: -1 would become 4294967295 and
    // count as the furthest.
    const uint32_t episode = uint32_t(currentEpisode);
    const uint32_t level = uint32_t(currentLevel);
    if (furthestEpisode < episode) {
        furthestEpisode = episode;
        furthestLevel = level;
    } else if (furthestEpisode == episode && furthestLevel < level) {
        furthestLevel = level;
    }
}
