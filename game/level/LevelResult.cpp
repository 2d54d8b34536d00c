// Level result and trophy rules.
#include "game/level/LevelResult.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gui/data/ProfileRecords.h"

namespace {
// Writes a finished level into the profile and derives trophies and the end of the game from it.
// ApplyLevelResult has to run before IsLastLevelWon, since it records the level just played in
// lastEpisode and lastLevel before it moves the current position on. Score and money are added in
// 64 bits and clamped, so they stop at their limits instead of wrapping.
int32_t AddClamped(int32_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }
}  // namespace

void ApplyLevelResult(sProfile& p, int goalLevel, int levelScore) {
    const int episode = std::clamp(p.currentEpisode, 0, kEpisodeCount - 1);
    const int level = std::clamp(p.currentLevel, 0, kLevelsPerEpisode - 1);
    p.lastResult = goalLevel;
    p.lastEpisode = episode;
    p.lastLevel = level;
    const int64_t total = int64_t(p.totalScore) + levelScore;
    p.totalScore = uint32_t(std::clamp<int64_t>(total, 0, UINT32_MAX));
    p.money = AddClamped(p.money, levelScore);
    p.gradePoints += goalLevel;
    // Points above 20 are not carried over: 19 plus 3 restarts at 0.
    if (p.gradePoints >= 20) {
        p.gradePoints = 0;
        p.episodeUnlockCount = std::min(p.episodeUnlockCount + 1, 4);
    }
    p.previousRatingTotal = p.ratingTotal;
    p.ratingTotal = std::min(p.ratingTotal + goalLevel, 80);
    p.SetLevelScore(episode, level, levelScore);
    p.SetLevelRating(episode, level, uint8_t(goalLevel + 1));
    // Without a goal level the score, rating and totals above are still written, but the player
    // stays on this level.
    if (goalLevel == 0) return;
    if (level + 1 < kLevelsPerEpisode) {
        p.currentLevel = level + 1;
    } else if (episode < 3 && p.episodeUnlockCount >= episode) {
        // Leaving episode 2 needs an episodeUnlockCount of at least 2, which may have been raised
        // just above; otherwise the position stays on the episode's last level.
        p.currentEpisode = episode + 1;
        p.currentLevel = 0;
    }
    p.UpdateFurthestLevel();
}

bool IsGameFinished(const sProfile& p) { return p.currentEpisode >= 3 && p.currentLevel >= 9; }

bool IsLastLevelWon(const sProfile& p) {
    return p.lastEpisode == kEpisodeCount - 1 && p.lastLevel == kLevelsPerEpisode - 1 && p.lastResult > 0;
}

std::vector<int> EarnedTrophies(const sProfile& p, int longestChain) {
    const std::pair<int, bool> rules[] = {
        {8, longestChain >= 3},
        {5, longestChain >= 5},
        {7, p.veryHappyCustomers >= 100},
        {11, p.customersServed >= 500},
        {10, p.perfectTeaCount >= 50},
        {4, p.perfectFishTankCount >= 50},
        {3, p.perfectBlenderCount >= 50},
        {9, p.perfectShashlikCount >= 50},
    };
    std::vector<int> earned;
    for (const auto& [id, met] : rules)
        if (met && !p.GetFlag(id)) earned.push_back(id);
    return earned;
}
