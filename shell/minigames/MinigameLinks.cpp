// The minigames' reads of the level, its cook and its customers.
#include "shell/minigames/MinigameLinks.h"

#include "game/actors/cCustomer.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"

cCustomerProto* CustomerProtoOf(cCustomer* customer) {
    // A customer's sub type names its kind's prototype.
    return customer != nullptr ? dynamic_cast<cCustomerProto*>(FindProtoByName(customer->GetSubType())) : nullptr;
}

int32_t CustomerMoodLevel(cCustomer* customer) {
    return customer != nullptr ? customer->GetMood() / kMoodPerHeart : 0;
}

void DrawCustomerPortrait(Graphics* g, cCustomerProto* proto, int32_t alpha, const Vector2& topLeft,
                          const Vector2& bottomRight, int32_t grade) {
    if (proto != nullptr) proto->DrawPortrait(g, alpha, topLeft, bottomRight, grade);
}

int32_t CustomerDishRating(const cCustomerProto* proto, int32_t dish) {
    return proto != nullptr ? proto->GetDishRating(dish) : 2;
}

namespace {
DishProgressSource gDishProgressSource = nullptr;
}

void SetDishProgressSource(DishProgressSource source) { gDishProgressSource = source; }

int32_t CookDishProgress(int32_t dish) {
    if (gDishProgressSource != nullptr) return gDishProgressSource(dish);
    return 0;
}

int32_t PreparedDishCount(int32_t) { return 0; }
