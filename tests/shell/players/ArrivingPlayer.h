#pragma once
// The profile of a player who arrives at a later episode: every level before it won with all
// its goals (three goal levels, a good score), the episodes opened as the game opens them, the
// money such a player has, and the upgrades the shop recommended before each of those levels
// bought while the money allowed. Built with the game's own profile code (CreateProfile,
// ApplyLevelResult, the upgrade catalogues), so the play-through can start at any episode.
// Needs the start-up load done (catalogues read); main thread.
#include <string>

struct cLevelTask;

namespace play_through {

// The score a good player earns in the level: its score goal when it has one, and at least
// what the level gives before its gains are damped.
int GoodScore(const cLevelTask& task);

// Creates the named profile (false when the name is taken), makes it current and plays it
// forward to `level` (0..9) of `episode` (0..3); saves the profiles. Tutorial hints of the
// restaurant and the shop count as read (the first episode shows them), a board's first hint
// stays to be read.
bool CreateArrivingProfile(const std::u16string& name, int episode, int level = 0);

}  // namespace play_through
