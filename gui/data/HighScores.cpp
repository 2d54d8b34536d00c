#include "gui/data/HighScores.h"

#include <algorithm>

#include "gui/data/GameFile.h"
#include "gui/data/PlayerFiles.h"
#include "gui/data/ProfileStore.h"

std::array<sScoreEntry, kScoreEntryCount> gScoreTable{};
std::vector<sDataRecord> gDataRecords;

namespace {

std::string gScorePath;

}  // namespace

bool SaveScores() {
    if (gScorePath.empty()) return false;
    std::vector<uint8_t> bytes(kScoreFileSize);
    for (size_t i = 0; i < kScoreEntryCount; ++i) EncodeScoreEntry(gScoreTable[i], bytes.data() + i * kScoreEntrySize);
    return SavePlayerFile(gScorePath, bytes);
}

bool LoadScores(const std::string& path) {
    gScorePath = path;
    ClearScores();
    sFileBuffer file;
    file.path = path;
    if (!LoadFileBuffer(file)) return false;
    LoadScoresFromBytes(file.data.data(), file.data.size());
    return true;
}

void LoadScoresFromBytes(const uint8_t* bytes, size_t size) {
    ClearScores();
    const size_t entries = std::min(size / kScoreEntrySize, kScoreEntryCount);
    for (size_t i = 0; i < entries; ++i) gScoreTable[i] = DecodeScoreEntry(bytes + i * kScoreEntrySize);
}

int InsertScore(bool* saved) {
    if (saved) *saved = false;
    if (!gCurrentProfile || gCurrentProfile->totalScore == 0) return 0;
    const uint32_t total = gCurrentProfile->totalScore;
    size_t place = 0;
    while (place < kScoreEntryCount && gScoreTable[place].score != 0 && gScoreTable[place].score >= total) ++place;
    if (place == kScoreEntryCount) return 0;
    // Move the entries down as far as the first empty one (or off the end).
    size_t last = place;
    while (last < kScoreEntryCount - 1 && gScoreTable[last].score != 0) ++last;
    for (size_t i = last; i > place; --i) gScoreTable[i] = gScoreTable[i - 1];
    gScoreTable[place].name = gCurrentProfile->name;
    gScoreTable[place].score = total;
    const bool written = SaveScores();
    if (saved) *saved = written;
    return int(place) + 1;
}

void ClearScores() { gScoreTable.fill(sScoreEntry()); }

const std::string& ScorePath() { return gScorePath; }

bool LoadDataRecords(const std::string& path) {
    gDataRecords.clear();
    sFileBuffer file;
    file.path = path;
    if (!LoadFileBuffer(file)) return false;
    for (size_t offset = 0; offset + kDataRecordSize <= file.data.size(); offset += kDataRecordSize) {
        sDataRecord record;
        std::copy_n(file.data.begin() + std::ptrdiff_t(offset), kDataRecordSize, record.bytes.begin());
        gDataRecords.push_back(record);
    }
    return true;
}

void ClearDataRecords() { gDataRecords.clear(); }

void ResetHighScores() {
    ClearScores();
    gScorePath.clear();
    gDataRecords.clear();
}
