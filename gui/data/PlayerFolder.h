#pragma once
// The player files read together at start, as the game reads them: "data.dat", "profile.dat"
// and "highscore.dat" of one folder, in that order, with what each read found and whether the
// folder can take the game's saves. A file that could not be read whole stays where it is
// until the player is told about it (KeepDamagedPlayerFilesAside): a start that ends before
// that tells again at the next one. Thread rule: main thread only.
#include <string>

#include "gui/data/PlayerFiles.h"

inline constexpr const char* kProfileFileName = "profile.dat";
inline constexpr const char* kScoreFileName = "highscore.dat";
inline constexpr const char* kDataRecordFileName = "data.dat";

struct sPlayerFolderCheck {
    std::string folder;
    bool folderUsable = false;  // the folder is there and new files can be made in it
    std::string folderProblem;  // why not (for the debug output)
    sPlayerFileCheck records;
    sPlayerFileCheck profiles;
    sPlayerFileCheck scores;
};

// Reads the three files of the folder ("" when there is none: nothing is read and the folder
// is not usable) into the data records, the profile list and the high-score table.
sPlayerFolderCheck LoadPlayerFolder(const std::string& folder);
// Moves each file the check found damaged aside and writes back whole what was read from it
// (the check gets where each was kept and whether it was written back).
void KeepDamagedPlayerFilesAside(sPlayerFolderCheck& check);
// A file was found damaged.
bool AnyDamaged(const sPlayerFolderCheck& check);
