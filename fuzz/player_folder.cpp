// A whole player folder ("data.dat", "profile.dat", "highscore.dat" together, each a file of
// any bytes, missing, a folder, a link or a link to nowhere) read through the game's start-up
// path: the folder is read as GameApp reads it, then its damaged files are kept aside and the
// notices for the player made, as when the player is told. After it, every damaged original is
// kept unchanged beside the files, and a second start finds every file whole, with the same
// players and scores.
//
// Input: three kind bytes (data, profile, scores: value % 5 = missing, file, folder, link to a
// file, link to nowhere), two 16-bit lengths of the data and profile files' bytes, then the
// bytes of the three files (the scores take the rest).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/data/HighScores.h"
#include "gui/data/PlayerFolder.h"
#include "gui/data/ProfileStore.h"
#include "shell/dialogs/PlayerNotices.h"

namespace fs = std::filesystem;

// The start-up path lists the folder (its stale temporaries, names in another case), and the
// system's folder reader takes a 32 KB buffer each time: under the full quarantine every one
// of them is fresh memory to fault in, which makes each input four times as slow. A small
// quarantine still finds a use of what this input freed.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }

namespace {

enum Kind : uint8_t { kMissing, kFile, kFolder, kLink, kDanglingLink, kKindCount };

// The folder lives on a memory file system where there is one, and is named short and
// relative to the working folder: every file call resolves the path part by part.
struct Folder {
    std::string path = "p";
    std::string base;
    Folder() {
        const char* root = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        base = std::string(root) + "/vorn-fuzz-players-" + std::to_string(getpid());
        fs::create_directories(base + "/" + path);
        fs::current_path(base);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
};

// Removes what an input placed and what its start kept aside, by name (no folder listing).
void Clear(const std::string& folder, const char* const names[3], const sPlayerFolderCheck& check) {
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder + "/" + names[i];
        if (unlink(path.c_str()) != 0) rmdir(path.c_str());
        unlink((path + ".target").c_str());
    }
    for (const sPlayerFileCheck* file : {&check.records, &check.profiles, &check.scores})
        if (!file->keptAs.empty() && unlink(file->keptAs.c_str()) != 0) rmdir(file->keptAs.c_str());
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, size_t(got));
    close(fd);
    return bytes;
}

void Write(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) __builtin_trap();
    close(fd);
}

void Place(const Folder& folder, const char* name, Kind kind, const std::string& bytes) {
    const std::string path = folder.path + "/" + name;
    switch (kind) {
        case kFile: Write(path, bytes); break;
        case kFolder: mkdir(path.c_str(), 0755); break;
        case kLink:
            Write(path + ".target", bytes);
            if (symlink((std::string(name) + ".target").c_str(), path.c_str()) != 0) __builtin_trap();
            break;
        case kDanglingLink:
            if (symlink("nowhere", path.c_str()) != 0) __builtin_trap();
            break;
        default: break;
    }
}

// The kept original is what was placed: the same bytes, the same folder, the same link.
bool KeptAsPlaced(const sPlayerFileCheck& check, Kind kind, const std::string& bytes) {
    if (check.keptAs.empty()) return false;
    switch (kind) {
        case kFile: return fs::is_regular_file(fs::symlink_status(check.keptAs)) && ReadAll(check.keptAs) == bytes;
        case kFolder: return fs::is_directory(fs::symlink_status(check.keptAs));
        case kLink:
        case kDanglingLink: return fs::is_symlink(check.keptAs);
        default: return false;
    }
}

std::vector<std::u16string> Players() {
    std::vector<std::u16string> names;
    for (const sProfile& profile : gProfiles) names.push_back(NameOf(profile.name));
    return names;
}

std::vector<uint32_t> Scores() {
    std::vector<uint32_t> scores;
    for (const sScoreEntry& entry : gScoreTable) scores.push_back(entry.score);
    return scores;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder folder;
    if (size < 7) return 0;
    const Kind kinds[3] = {Kind(data[0] % kKindCount), Kind(data[1] % kKindCount), Kind(data[2] % kKindCount)};
    size_t lengths[3] = {size_t(data[3] | data[4] << 8), size_t(data[5] | data[6] << 8), 0};
    size_t at = 7;
    std::string bytes[3];
    for (int i = 0; i < 3; ++i) {
        const size_t length = i == 2 ? size - at : std::min(lengths[i], size - at);
        bytes[i].assign(reinterpret_cast<const char*>(data + at), length);
        at += length;
    }
    const char* names[3] = {kDataRecordFileName, kProfileFileName, kScoreFileName};
    for (int i = 0; i < 3; ++i) Place(folder, names[i], kinds[i], bytes[i]);

    sPlayerFolderCheck first = LoadPlayerFolder(folder.path);
    KeepDamagedPlayerFilesAside(first);
    (void)StartNotices(first);
    if (!first.folderUsable) __builtin_trap();
    const sPlayerFileCheck* checks[3] = {&first.records, &first.profiles, &first.scores};
    for (int i = 0; i < 3; ++i) {
        const bool damaged = checks[i]->IsDamaged();
        // Missing files are fine; anything but a plain file is damaged.
        if (kinds[i] == kMissing && damaged) __builtin_trap();
        if (kinds[i] != kMissing && kinds[i] != kFile && !damaged) __builtin_trap();
        if (damaged && !KeptAsPlaced(*checks[i], kinds[i], bytes[i])) __builtin_trap();
    }
    for (const sProfile& profile : gProfiles) {
        if (profile.currentEpisode < 0 || profile.currentEpisode >= kEpisodeCount) __builtin_trap();
        if (profile.currentLevel < 0 || profile.currentLevel >= kLevelsPerEpisode) __builtin_trap();
    }
    if (!gProfiles.empty() && (gCurrentProfile == nullptr || FindProfile(NameOf(gCurrentProfile->name)) == nullptr))
        __builtin_trap();
    const std::vector<std::u16string> players = Players();
    const std::vector<uint32_t> scores = Scores();
    const size_t records = gDataRecords.size();

    // The next start: nothing to tell, and what the first one offered.
    const sPlayerFolderCheck second = LoadPlayerFolder(folder.path);
    if (second.records.IsDamaged() || second.profiles.IsDamaged() || second.scores.IsDamaged()) __builtin_trap();
    if (!StartNotices(second).empty()) __builtin_trap();
    if (Players() != players || Scores() != scores || gDataRecords.size() != records) __builtin_trap();

    Clear(folder.path, names, first);
    ResetProfileStore();
    ResetHighScores();
    return 0;
}
