#pragma once
// The game's save points: after a purchase, a level result, a change of the options and the
// episode map's Play. Each writes the players' file whole (and a high-score table whose last
// save failed); a save that fails is said to the player in the game's notice, the progress
// stays in memory and the next save point writes it. Thread rule: main thread only.
#include <string>

// Writes the players' file once a player exists (or a file is there to replace), and the
// high-score table when its last save failed. True when everything reached the disk; nothing
// is said.
bool WritePlayerFiles();
// WritePlayerFiles, and a notice to the player when it failed.
bool SaveProgress();
// The high-score table written after a change, a failure said the same way.
bool SaveScoreTable();
// Says that the player file at the path (or, for "", any player file) could not be saved.
void TellSaveFailed(const std::string& path);
