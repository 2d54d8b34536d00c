#pragma once
// The records of the player files, decoded field by field (little-endian) from their fixed
// byte layouts and encoded back the same way; reserved bytes are written as 0.
//   profile.dat   = sProfileFileHeader (48 bytes) + count x sProfile (652 bytes)
//   highscore.dat = 10 x sScoreEntry (44 bytes), best first; score 0 marks an empty entry
//   data.dat      = n x sDataRecord (28 opaque bytes)
// Names are UTF-16 of 20 units; a name ends at its first NUL or after 20 units, whichever
// comes first. Thread rule: plain values, any thread.
#include <array>
#include <cstdint>
#include <string>

inline constexpr size_t kProfileHeaderSize = 48;
inline constexpr size_t kProfileRecordSize = 652;
inline constexpr size_t kScoreEntrySize = 44;
inline constexpr size_t kScoreEntryCount = 10;
inline constexpr size_t kScoreFileSize = kScoreEntrySize * kScoreEntryCount;
inline constexpr size_t kDataRecordSize = 28;

inline constexpr int kNameUnits = 20;
// The longest name a profile is given (one unit stays for the NUL).
inline constexpr int kMaxNameLength = 19;

inline constexpr int kEpisodeCount = 4;
inline constexpr int kLevelsPerEpisode = 10;
inline constexpr int kUpgradesPerEpisode = 64;
inline constexpr int kTrophyCount = 12;
inline constexpr int kTutorialStepCount = 49;

using PlayerName = std::array<char16_t, kNameUnits>;

// The name held by a field, bounded at its 20 units.
std::u16string NameOf(const PlayerName& field);
// The name cut to at most maxLength units, never between the halves of a surrogate pair.
std::u16string CutName(const std::u16string& name, int maxLength);
// Clears the field whole, then copies the name cut to maxLength units (CutName) into it.
void SetName(PlayerName& field, const std::u16string& name, int maxLength);

struct sProfileFileHeader {
    uint32_t count = 0;
    PlayerName currentName{};
    uint32_t recordSize = kProfileRecordSize;
};

struct sProfile {
    PlayerName name{};
    uint8_t fullScreen = 0;
    uint8_t customCursors = 0;
    float musicVolume = 0.0f;
    float effectsVolume = 0.0f;
    int32_t currentEpisode = 0;
    int32_t currentLevel = 0;
    uint32_t furthestEpisode = 0;
    uint32_t furthestLevel = 0;
    uint32_t totalScore = 0;
    int32_t money = 0;
    std::array<std::array<uint8_t, kUpgradesPerEpisode>, kEpisodeCount> upgradeLevels{};
    std::array<std::array<uint8_t, kLevelsPerEpisode>, kEpisodeCount> levelRatings{};
    std::array<std::array<int32_t, kLevelsPerEpisode>, kEpisodeCount> levelScores{};
    int32_t episodeUnlockCount = 0;
    int32_t gradePoints = 0;
    int32_t ratingTotal = 0;
    int32_t previousRatingTotal = 0;
    std::array<uint8_t, kTrophyCount> trophies{};
    int32_t perfectBlenderCount = 0;
    int32_t perfectFishTankCount = 0;
    int32_t perfectShashlikCount = 0;
    int32_t perfectTeaCount = 0;
    int32_t veryHappyCustomers = 0;
    int32_t customersServed = 0;
    uint8_t levelStartFlag = 0;
    uint8_t tips = 0;
    std::array<uint8_t, kTutorialStepCount> tutorialSteps{};
    int32_t lastLevel = 0;
    int32_t lastEpisode = 0;
    int32_t lastResult = 0;
    uint8_t savedGameFlag = 0;

    // Upgrade level of upgrade i (0..63) of episode e (0..3); 0 and ignored outside.
    uint8_t GetUpgradeLevel(int e, int i) const;
    void SetUpgradeLevel(int e, int i, uint8_t value);
    uint8_t GetFirstUpgradeLevel(int e) const;
    // Rating and score of level l (0..9) of episode e (0..3); 0 and ignored outside.
    uint8_t GetLevelRating(int e, int l) const;
    void SetLevelRating(int e, int l, uint8_t value);
    int32_t GetLevelScore(int e, int l) const;
    void SetLevelScore(int e, int l, int32_t value);
    // Trophy byte i (0..11); 0 and ignored outside.
    uint8_t GetFlag(int i) const;
    void SetFlag(int i, uint8_t value);
    // Raises the furthest level reached to the current one (unsigned comparisons).
    void UpdateFurthestLevel();
};

struct sScoreEntry {
    PlayerName name{};
    uint32_t score = 0;
};

struct sDataRecord {
    std::array<uint8_t, kDataRecordSize> bytes{};
};

// Decoders read exactly their record size from bytes; encoders write exactly that many.
sProfileFileHeader DecodeProfileHeader(const uint8_t* bytes);
void EncodeProfileHeader(const sProfileFileHeader& header, uint8_t* bytes);
// Also clamps the current and the furthest episode and level into 0..3 and 0..9, so a
// damaged record cannot lead the game outside its episodes and levels.
sProfile DecodeProfile(const uint8_t* bytes);
void EncodeProfile(const sProfile& profile, uint8_t* bytes);
sScoreEntry DecodeScoreEntry(const uint8_t* bytes);
void EncodeScoreEntry(const sScoreEntry& entry, uint8_t* bytes);
