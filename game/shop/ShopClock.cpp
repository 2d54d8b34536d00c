/*
 * Holds the shop's millisecond count and sets it back to 0.
 */
#include "game/shop/ShopClock.h"

int32_t gShopClock = 0;

void ResetShopClock() { gShopClock = 0; }
