#pragma once
// What the minigames read of the level, its cook and its customers, in one place: a
// customer's prototype and mood level, a kind's portrait and its liking of a dish, the cook's
// progress on a dish and the plates he keeps ready.
// Thread rule: main thread only.
#include <cstdint>

#include "gui/math/Vector2.h"

class Graphics;
class cCustomer;
class cCustomerProto;

cCustomerProto* CustomerProtoOf(cCustomer* customer);
// Its mood in whole hearts (0 to 6); 0 without a customer.
int32_t CustomerMoodLevel(cCustomer* customer);
// The kind's portrait for the grade fitted into the box, standing on its bottom edge.
void DrawCustomerPortrait(Graphics* g, cCustomerProto* proto, int32_t alpha, const Vector2& topLeft,
                          const Vector2& bottomRight, int32_t grade);
// How the kind likes the dish of the current episode (0 very bad .. 4 very good); 2 without a
// prototype.
int32_t CustomerDishRating(const cCustomerProto* proto, int32_t dish);
// The level's cook on the dish: 0 not cooking, 1..1023 cooking, 1024 a portion is waiting.
int32_t CookDishProgress(int32_t dish);
// Who answers for the cook instead of the level's (tests and tools); null: the level's cook.
using DishProgressSource = int32_t (*)(int32_t dish);
void SetDishProgressSource(DishProgressSource source);
// The cook stars the player gave the dish for this level.
int32_t PreparedDishCount(int32_t dish);
