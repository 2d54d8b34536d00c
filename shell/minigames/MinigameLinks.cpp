// The minigames' reads of the level, its cook and its customers.
#include "shell/minigames/MinigameLinks.h"

#include "game/actors/cCustomer.h"
#include "game/proto/cCustomerProto.h"

cCustomerProto* CustomerProtoOf(cCustomer*) { return nullptr; }

int32_t CustomerMoodLevel(cCustomer* customer) {
    return customer != nullptr ? customer->GetMood() / kMoodPerHeart : 0;
}

void DrawCustomerPortrait(Graphics*, cCustomerProto*, int32_t, const Vector2&, const Vector2&, int32_t) {}

int32_t CustomerDishRating(const cCustomerProto* proto, int32_t) { return proto != nullptr ? 2 : 2; }

int32_t CookDishProgress(int32_t) { return 0; }

int32_t PreparedDishCount(int32_t) { return 0; }
