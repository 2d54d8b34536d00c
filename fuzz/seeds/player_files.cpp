// Seeds for fuzz_player_files: a profile file of two profiles and a high-score table, written
// by the store itself.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    LoadProfiles((folder / "seed-profile.dat").string());
    CreateProfile(u"Ann");
    CreateProfile(u"Bert");
    gCurrentProfile->totalScore = 1234;
    SaveProfiles();
    LoadScores((folder / "seed-highscore.dat").string());
    InsertScore();
    return 0;
}
