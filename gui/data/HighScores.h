#pragma once
// The table of the ten best totals ("highscore.dat", 440 bytes, best first) and the opaque
// records of "data.dat". Thread rule: main thread only.
#include <array>
#include <string>
#include <vector>

#include "gui/data/PlayerFiles.h"
#include "gui/data/ProfileRecords.h"

extern std::array<sScoreEntry, kScoreEntryCount> gScoreTable;
extern std::vector<sDataRecord> gDataRecords;

// Remembers the path, clears the table and fills it from the file (its complete entries, at
// most ten). False when the file cannot be read or is empty (the table stays empty).
// A file that cannot be read whole (not 440 bytes, its scores out of order, a folder, a link,
// unreadable) is left as it is; a table out of order gives no entries. check (when given)
// tells what was found. No save replaces such a file before it is moved aside.
bool LoadScores(const std::string& path, sPlayerFileCheck* check = nullptr);
// As KeepUnreadProfilesAside, for the file LoadScores could not read whole.
void KeepUnreadScoresAside(sPlayerFileCheck* check = nullptr);
// The same over a file's bytes already in memory (no file is touched).
void LoadScoresFromBytes(const uint8_t* bytes, size_t size, sPlayerFileCheck* check = nullptr);
// Enters the current profile's total: the first entry that is empty or lower (an equal score
// stays above) takes it, the rest move down, and the whole table is written. Returns the place
// 1..10, or 0 (nothing written) without a current profile, with a total of 0 or when the
// total is not high enough. saved, when given, tells whether the table reached the file.
int InsertScore(bool* saved = nullptr);
// Empties the table in memory; the file keeps its contents until the next save.
void ClearScores();
// Writes the whole table to the remembered path; false when it could not (or before
// LoadScores gave a path), the old file is then kept and ScoresNeedSaving stays true until a
// save succeeds.
bool SaveScores();
// A change of the table has not reached the file yet (its last save failed).
bool ScoresNeedSaving();
const std::string& ScorePath();

// Reads the file whole into records of 28 bytes (whole records only); false when it cannot
// be read or is empty. A file whose size is no whole number of records, a folder, a link or
// an unreadable file is left as it is; check (when given) tells what was found.
bool LoadDataRecords(const std::string& path, sPlayerFileCheck* check = nullptr);
// Moves the file LoadDataRecords could not read whole aside and writes its whole records as
// a new file (the only time the game writes this file); check as for the profiles.
void KeepUnreadDataRecordsAside(sPlayerFileCheck* check = nullptr);
void ClearDataRecords();

// Back to the state before any load, for tests.
void ResetHighScores();
