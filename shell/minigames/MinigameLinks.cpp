// The minigames' reads of the level, its cook and its customers.
#include "shell/minigames/MinigameLinks.h"

#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "game/proto/cCustomerProto.h"
#include "game/stations/cCook.h"

namespace {
DishProgressSource gDishProgressSource = nullptr;
}

// Passes a missing customer on as a null prototype, which the portrait and rating helpers below
// accept.
cCustomerProto* CustomerProtoOf(cCustomer* customer) { return customer != nullptr ? customer->GetProto() : nullptr; }

int32_t CustomerMoodLevel(cCustomer* customer) { return customer != nullptr ? customer->GetMoodLevel() : 0; }

void DrawCustomerPortrait(Graphics* g, cCustomerProto* proto, int32_t alpha, const Vector2& topLeft,
                          const Vector2& bottomRight, int32_t grade) {
    if (proto != nullptr) proto->DrawPortrait(g, alpha, topLeft, bottomRight, grade);
}

// A missing prototype rates every dish 2.
int32_t CustomerDishRating(const cCustomerProto* proto, int32_t dish) {
    return proto != nullptr ? proto->GetDishRating(dish) : 2;
}

// Replaces the source for all later CookDishProgress calls; null restores reading from the cook.
void SetDishProgressSource(DishProgressSource source) { gDishProgressSource = source; }

// An installed source takes precedence, even when no game is running. Otherwise the cook answers,
// or 0 if there is no game or no cook.
int32_t CookDishProgress(int32_t dish) {
    if (gDishProgressSource != nullptr) return gDishProgressSource(dish);
    if (gCurrentGame == nullptr || gCurrentGame->cook == nullptr) return 0;
    return gCurrentGame->cook->GetDishProgress(dish);
}

// The range check comes before the array access, so an unknown dish number counts as 0.
int32_t PreparedDishCount(int32_t dish) {
    return dish >= 0 && dish < kCookDishCount ? PreparedDishCounts[dish] : 0;
}
