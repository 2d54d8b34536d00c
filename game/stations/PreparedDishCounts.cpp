/*
 * Holds the storage for the shared prepared-plate counts, all initially zero.
 */
#include "game/stations/PreparedDishCounts.h"

std::array<uint8_t, kPreparedDishCount> PreparedDishCounts{};
