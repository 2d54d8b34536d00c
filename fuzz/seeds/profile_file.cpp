// Seeds for fuzz_profile_file: a profile file of two profiles, written by the store itself.
#include <filesystem>

#include "gui/data/ProfileStore.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    LoadProfiles((folder / "seed-profile.dat").string());
    CreateProfile(u"Ann");
    CreateProfile(u"Bert");
    gCurrentProfile->totalScore = 1234;
    return SaveProfiles() ? 0 : 1;
}
