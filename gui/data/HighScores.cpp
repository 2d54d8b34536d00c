/*
 * Holds the score table and the data records in memory, each with a remembered path and a guard
 * for a file that could not be read whole. Loading sets the path, fills the memory and tells the
 * guard what was found; saving first has the guard move such a file out of the way. InsertScore
 * changes the table and saves it at once. LoadScores has to run before any save, because it
 * supplies the path.
 */
#include "gui/data/HighScores.h"

#include <algorithm>

#include "gui/data/ProfileStore.h"

std::array<sScoreEntry, kScoreEntryCount> gScoreTable{};
std::vector<sDataRecord> gDataRecords;

namespace {

std::string gScorePath;
std::string gDataPath;
bool gScoresUnsaved = false;
UnreadPlayerFile gUnreadScores;
UnreadPlayerFile gUnreadDataRecords;

void MarkDamaged(sPlayerFileCheck* check, const char* why) {
    if (check == nullptr) return;
    check->outcome = sPlayerFileCheck::Outcome::Damaged;
    // A reason already noted stays, so when several checks fail the earliest one is reported.
    if (check->problem.empty()) check->problem = why;
}

bool SaveDataRecords() {
    // Runs as the save step that KeepUnreadDataRecordsAside hands to the guard. Nothing is written
    // while the unread file is still in place.
    if (!gUnreadDataRecords.MoveAside()) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(gDataRecords.size() * kDataRecordSize);
    for (const sDataRecord& record : gDataRecords) bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    return SavePlayerFile(gDataPath, bytes);
}

}  // namespace

bool SaveScores() {
    if (gScorePath.empty()) return false;
    // A file that could not be read is never written over: it must be out of the way first.
    if (!gUnreadScores.MoveAside()) return false;
    std::vector<uint8_t> bytes(kScoreFileSize);
    // Empty entries are written too, so the file has the full length that LoadScoresFromBytes
    // expects.
    for (size_t i = 0; i < kScoreEntryCount; ++i) EncodeScoreEntry(gScoreTable[i], bytes.data() + i * kScoreEntrySize);
    gScoresUnsaved = !SavePlayerFile(gScorePath, bytes);
    return !gScoresUnsaved;
}

bool ScoresNeedSaving() { return gScoresUnsaved; }

bool LoadScores(const std::string& path, sPlayerFileCheck* check) {
    gScorePath = path;
    gScoresUnsaved = false;
    ClearScores();
    sPlayerFileCheck local;
    sPlayerFileCheck& found = check != nullptr ? *check : local;
    std::vector<uint8_t> bytes;
    const bool there = ReadPlayerFile(path, bytes, found);
    if (there) LoadScoresFromBytes(bytes.data(), bytes.size(), &found);
    // This must follow the parsing, which can still mark the file damaged; told earlier, the guard
    // would miss that.
    gUnreadScores.Found(found);
    // A damaged file that has bytes still gives true; only the check tells it from a good one.
    return there && !bytes.empty();
}

void KeepUnreadScoresAside(sPlayerFileCheck* check) { gUnreadScores.KeepAside(&SaveScores, check); }

void LoadScoresFromBytes(const uint8_t* bytes, size_t size, sPlayerFileCheck* check) {
    ClearScores();
    // Only whole entries count, and never more than the table holds. With entries of 44 bytes, a
    // file of 100 gives 2 and leaves 12 over.
    const size_t entries = std::min(size / kScoreEntrySize, kScoreEntryCount);
    for (size_t i = 0; i < entries; ++i) gScoreTable[i] = DecodeScoreEntry(bytes + i * kScoreEntrySize);
    // Best first, empty entries (score 0) last: a table out of that order is no table of ours.
    for (size_t i = 1; i < entries; ++i) {
        // Only a rise breaks the order, so equal scores next to each other pass.
        if (gScoreTable[i].score > gScoreTable[i - 1].score) {
            ClearScores();
            MarkDamaged(check, "scores out of order");
            return;
        }
    }
    if (check != nullptr) {
        check->recordsRead = size_t(std::count_if(gScoreTable.begin(), gScoreTable.end(),
                                                  [](const sScoreEntry& entry) { return entry.score != 0; }));
        // A cut entry is a lost score unless it is one of the empty ones (all zero).
        const uint8_t* cut = bytes + entries * kScoreEntrySize;
        // Once the table is full, further bytes are not a cut entry; they are reported below as
        // excess length.
        const size_t cutSize = entries < kScoreEntryCount ? size % kScoreEntrySize : 0;
        check->recordsLost = std::any_of(cut, cut + cutSize, [](uint8_t b) { return b != 0; }) ? 1 : 0;
    }
    if (size < kScoreFileSize) MarkDamaged(check, size % kScoreEntrySize != 0 ? "cut inside an entry" : "cut short");
    if (size > kScoreFileSize) MarkDamaged(check, "longer than its table");
}

int InsertScore(bool* saved) {
    if (saved) *saved = false;
    if (!gCurrentProfile || gCurrentProfile->totalScore == 0) return 0;
    const uint32_t total = gCurrentProfile->totalScore;
    size_t place = 0;
    while (place < kScoreEntryCount && gScoreTable[place].score != 0 && gScoreTable[place].score >= total) ++place;
    // All the places are held by totals at least as high, so nothing is changed or saved.
    if (place == kScoreEntryCount) return 0;
    // Move the entries down as far as the first empty one (or off the end).
    size_t last = place;
    while (last < kScoreEntryCount - 1 && gScoreTable[last].score != 0) ++last;
    // Copying from the bottom up keeps each entry from being overwritten before it has moved. With
    // 90, 70, 50 and a new 70, the place is index 2, the 50 moves to index 3 and the result is 3.
    // In a full table the last entry drops out.
    for (size_t i = last; i > place; --i) gScoreTable[i] = gScoreTable[i - 1];
    gScoreTable[place].name = gCurrentProfile->name;
    gScoreTable[place].score = total;
    // The new entry stays in memory even when the write fails, and the place is still returned.
    const bool written = SaveScores();
    if (saved) *saved = written;
    return int(place) + 1;
}

void ClearScores() { gScoreTable.fill(sScoreEntry()); }

const std::string& ScorePath() { return gScorePath; }

bool LoadDataRecords(const std::string& path, sPlayerFileCheck* check) {
    gDataPath = path;
    gDataRecords.clear();
    sPlayerFileCheck local;
    sPlayerFileCheck& found = check != nullptr ? *check : local;
    std::vector<uint8_t> bytes;
    const bool there = ReadPlayerFile(path, bytes, found);
    // Stops before a record that would run past the end: 60 bytes give records at 0 and 28, and
    // the 4 bytes left count as one lost record.
    for (size_t offset = 0; offset + kDataRecordSize <= bytes.size(); offset += kDataRecordSize) {
        sDataRecord record;
        std::copy_n(bytes.begin() + std::ptrdiff_t(offset), kDataRecordSize, record.bytes.begin());
        gDataRecords.push_back(record);
    }
    found.recordsRead = gDataRecords.size();
    if (bytes.size() % kDataRecordSize != 0) {
        found.recordsLost = 1;
        MarkDamaged(&found, "cut inside a record");
    }
    // Told last, when the size check has had its say, so that a cut file is guarded as well.
    gUnreadDataRecords.Found(found);
    return there && !bytes.empty();
}

void KeepUnreadDataRecordsAside(sPlayerFileCheck* check) { gUnreadDataRecords.KeepAside(&SaveDataRecords, check); }

void ClearDataRecords() { gDataRecords.clear(); }

// Nothing is written here, so changes not yet saved are dropped. With the path gone, SaveScores
// fails until LoadScores runs again.
void ResetHighScores() {
    ClearScores();
    gScorePath.clear();
    gDataPath.clear();
    gScoresUnsaved = false;
    gUnreadScores.Forget();
    gUnreadDataRecords.Forget();
    gDataRecords.clear();
}
