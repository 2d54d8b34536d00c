#pragma once
// What a finished level writes into the player's profile, and the level's trophy rules.
// Thread rule: main thread only.
#include <vector>

struct sProfile;

// goalLevel 0..3 reached, levelScore earned. Advances the profile to the next level when at
// least one goal level was reached.
void ApplyLevelResult(sProfile& profile, int goalLevel, int levelScore);

// The game counts as finished while the profile plays its last level (episode 3, level 9).
bool IsGameFinished(const sProfile& profile);
// The result just applied won the last level of the last episode: the game is over and its
// ending plays. The profile itself stays on that level.
bool IsLastLevelWon(const sProfile& profile);

// Trophy ids earned by now and not yet owned, in the order of the rules.
std::vector<int> EarnedTrophies(const sProfile& profile, int longestChain);
