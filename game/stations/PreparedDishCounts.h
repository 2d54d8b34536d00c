#pragma once
// The plates of each of the episode's six dishes that the cook keeps ready, chosen with the
// cook's stars in the level-start dialog; the cooks and the menu minigame read them.
// Thread rule: main thread only.
#include <array>
#include <cstdint>

inline constexpr int32_t kPreparedDishCount = 6;
extern std::array<uint8_t, kPreparedDishCount> PreparedDishCounts;
