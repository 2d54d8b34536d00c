#pragma once
// A customer's mood and tip as numbers: the mood is 0..kMoodMax points, one heart each
// kMoodPerHeart; when a wish starts, each heart puts kBonusPerCoin on the tip timer, which
// runs down while the customer waits and pays 25 for each full coin's worth left.
// Thread rule: any thread (pure functions).
#include <cstdint>

inline constexpr int32_t kMoodPerHeart = 20000;
inline constexpr int32_t kMoodMax = 120000;
inline constexpr int32_t kBonusPerCoin = 10000;

// The points kept within 0..kMoodMax.
int32_t ClampMood(int64_t points);
// The points after a change, kept within 0..kMoodMax.
int32_t ChangedMood(int32_t points, int32_t delta);
// The whole hearts of the points.
int32_t MoodLevelOf(int32_t points);
// The tip the timer still pays: none once it has run out or without a heart.
int32_t TipOf(int32_t bonusTimer, int32_t bonusHearts);
