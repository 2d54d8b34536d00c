#pragma once
// The player profiles of "profile.dat": the list in file order, the current profile and the
// file header, with the operations that read, change and write them. Everything a player
// earns lives in the current profile, which the game changes in place and saves with
// SaveProfiles. Thread rule: main thread, except that the loading thread reads the current
// profile while it builds a screen.
#include <functional>
#include <list>
#include <string>

#include "gui/data/PlayerFiles.h"
#include "gui/data/ProfileRecords.h"

// The options a new profile starts with (set by the application from the settings).
extern uint8_t gOptFullscreen;
extern uint8_t gOptCustomCursors;
extern uint8_t gOpt3D;

extern std::list<sProfile> gProfiles;
// The current profile (an element of gProfiles), or null.
extern sProfile* gCurrentProfile;
extern sProfileFileHeader gProfileHeader;

// Writes the default upgrade levels into a new profile; installed by the game's upgrade
// catalogue (nothing is written while it is unset).
extern std::function<void(sProfile&)> gInitProfileUpgrades;

// Remembers the path and reads the file: the header, then the complete records it announces
// (a short file gives only the records it holds whole). The profile named in the header
// becomes current. True when at least one profile was read; a missing file, a record size
// other than 652 or a count of 0 gives none.
// A file that cannot be read whole (another record size, cut short, longer than its records,
// a folder, a link, unreadable) is left as it is, and check (when given) tells what was found;
// no save replaces it before KeepUnreadProfilesAside (or the save itself) has moved it aside.
bool LoadProfiles(const std::string& path, sPlayerFileCheck* check = nullptr);
// Moves the file LoadProfiles could not read whole aside and saves the profiles read from it
// as a whole file; check (the one LoadProfiles filled) gets where it was kept and whether it
// was written. Nothing to do after a file read whole.
void KeepUnreadProfilesAside(sPlayerFileCheck* check = nullptr);
// The same over a file's bytes already in memory (the path is not changed, no file is
// touched); check (when given) gets the records read and lost, and Damaged when the bytes are
// not one whole file.
bool LoadProfilesFromBytes(const uint8_t* bytes, size_t size, sPlayerFileCheck* check = nullptr);
// Writes the header and every record to the remembered path, replacing the file whole.
// False when it could not; the old file is then kept.
bool SaveProfiles();
// A new profile (name cut to 19 units) with the defaults, made current; false when a profile
// of that name exists. The file is not written.
bool CreateProfile(const std::u16string& name);
// Removes the named profile; the one before it becomes current (the second one when the first
// is removed); with the last one gone none is current.
void DeleteProfile(const std::u16string& name);
// Makes the named profile current (unchanged when absent) and writes the name, cut to 19
// units, into the header.
void SelectProfile(const std::u16string& name);
// The first profile whose whole name equals the given one (case-sensitive), or null.
sProfile* FindProfile(const std::u16string& name);
// At exit: SaveProfiles, then an empty list. False when the save failed.
bool SaveAndFreeProfiles();

// The remembered path ("" before LoadProfiles).
const std::string& ProfilePath();
// Back to the state before any load, for tests (options back to 1).
void ResetProfileStore();
