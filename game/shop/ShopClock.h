#pragma once
// The shop's clock: milliseconds counted by the shop screen's updates (10 a step), read by the
// bobbing recommendation tips. Thread rule: main thread only.
#include <cstdint>

extern int32_t gShopClock;
void ResetShopClock();
