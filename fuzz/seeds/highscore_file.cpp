// Seeds for fuzz_highscore_file: a table with two entries, written by the table itself.
#include <filesystem>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    LoadScores((folder / "seed-highscore.dat").string());
    CreateProfile(u"Ann");
    gCurrentProfile->totalScore = 1500;
    InsertScore();
    CreateProfile(u"Bert");
    gCurrentProfile->totalScore = 900;
    bool saved = false;
    InsertScore(&saved);
    return saved ? 0 : 1;
}
