#pragma once
// Where the player files live and how they are read and written. They live in the per-user
// data folder (the program's own folder is not writable once installed), and every save
// replaces the file whole: a temporary file beside it, flushed and synced, renamed over it.
// A failed save is reported and leaves the old file. A file that is there but cannot be read
// whole stays as it is until it is moved aside ("<file>.damaged-<time>"): when the player is
// told about it, or before anything would replace it.
// Thread rule: any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No player file is read past this size: more is a damaged file, not a player's progress.
inline constexpr size_t kPlayerFileLimit = size_t{16} << 20;

// What reading one player file found.
struct sPlayerFileCheck {
    enum class Outcome : uint8_t { Missing, Whole, Damaged };
    Outcome outcome = Outcome::Missing;
    std::string path;
    std::string problem;     // what was wrong with a damaged file (for the debug output)
    std::string keptAs;      // where the damaged original was moved; "" while it could not be
    size_t recordsRead = 0;  // complete records taken from the file
    size_t recordsLost = 0;  // records the file began or announced that could not be read
    bool rewritten = false;  // the records read were saved again as a whole file

    bool IsDamaged() const { return outcome == Outcome::Damaged; }
};

// The product's per-user data folder, made when missing; "" when there is no usable folder.
std::string PlayerFolderPath(const std::string& productName);
// The path of a player file ("profile.dat", "highscore.dat", "data.dat") in that folder; ""
// when there is no usable folder.
std::string PlayerFilePath(const std::string& productName, const std::string& fileName);

// Replaces the file with the bytes; false when it could not (the old file is untouched). The
// reason goes to the debug output.
bool SavePlayerFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Reads the file for its loader into bytes and starts the check (path, outcome Missing or
// Whole). A file that is there but is no plain file (a folder, a link, which is never
// followed), is larger than kPlayerFileLimit (bytes then hold its beginning) or cannot be read
// is Damaged with the problem said. True when there are bytes to decode.
bool ReadPlayerFile(const std::string& path, std::vector<uint8_t>& bytes, sPlayerFileCheck& check);

// Moves a damaged file aside and notes where (check.keptAs); says so on the debug output.
// True when nothing is left under the file's name that a save could replace.
bool SetDamagedPlayerFileAside(sPlayerFileCheck& check);

// A player file that a read found damaged, while it is still under its name: its store writes
// nothing there before it is moved aside.
class UnreadPlayerFile {
public:
    // Remembers what a read found (a file read whole or missing is nothing to keep).
    void Found(const sPlayerFileCheck& check);
    void Forget() { *this = UnreadPlayerFile(); }
    bool InPlace() const { return mInPlace; }
    // Moves it aside when it is still in place; true when nothing is left under its name.
    bool MoveAside();
    // MoveAside, then what was read from it written back whole through save; check (when
    // given, the one the read filled) gets where it was kept and whether it was written back.
    void KeepAside(bool (*save)(), sPlayerFileCheck* check);

private:
    bool mInPlace = false;
    sPlayerFileCheck mCheck;
};
