/*
 * Turns mood points into clamped values, whole hearts and tips with integer arithmetic, whose
 * divisions drop the remainder.
 */
#include "game/actors/CustomerMood.h"

int32_t ClampMood(int64_t points) { return points < 0 ? 0 : points > kMoodMax ? kMoodMax : int32_t(points); }

int32_t ChangedMood(int32_t points, int32_t delta) { return ClampMood(int64_t(points) + delta); }

int32_t MoodLevelOf(int32_t points) { return points / kMoodPerHeart; }

int32_t TipOf(int32_t bonusTimer, int32_t bonusHearts) {
    if (bonusTimer <= 0 || bonusHearts <= 0) return 0;
    // Multiplying first lets part coins count: 15000 pays 37.
    return bonusTimer * 25 / kBonusPerCoin;
}
