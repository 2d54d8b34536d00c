#pragma once
// A tour of every screen of the game for people who judge its look: the scripted player
// (PlayThrough, LevelPlayer) plays the real game headless with the manual clock, through
// mouse and key messages only, while a camera photographs each screen the first time it
// settles: the splash, the loading screen, the name entry, the main menu and its dialogs, the
// map, the level-start dialog from the map and from the shop, a level of each episode at four
// moments, every minigame board, the goals and pause menus, the level result, the shop and its
// buy dialog, each story slide, the ending and the exit question. Later episodes start from
// the profile of a player who arrives there (ArrivingPlayer). Same seed, same pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace screen_tour {

struct Options {
    std::string folder;  // where the pictures go (it exists)
    uint32_t seed = 12345;
    // The parts of the tour to play, by name (PartNames); empty: all of them.
    std::vector<std::string> parts;
};

struct Result {
    std::vector<std::string> taken;    // names of the pictures, in order
    std::vector<std::string> missing;  // pictures a part wanted and did not get
    std::vector<std::string> failures; // why a part stopped early
};

// "menus" (a new player from the splash to the first level-start dialog, the main menu's
// dialogs and the exit question), "episode1" .. "episode4" (a level of each at four moments,
// its boards, slides, map and shop), "ending" (the last level, the final slide, the scores).
std::vector<std::string> PartNames();

// Plays the parts in order, then writes the contact sheet and the index. Each part starts
// the game anew.
Result Run(const Options& options);

}  // namespace screen_tour
