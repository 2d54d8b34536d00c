/*
 * Turns the state of a running level into what shows on the screen, changing nothing in it. Two
 * sources are read in turn: the level's customers, then the tables and stations found in the
 * world's layers. Both go through the same tests, so a wish without a queue number counts as a
 * waiting bubble and a numbered one as a task the waiter holds. The pointers handed back belong to
 * the level, so use them before it moves on.
 */
#include "tests/shell/players/ScreenReading.h"

#include <algorithm>

#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "game/stations/cWantItem.h"
#include "game/world/ObjectTypes.h"
#include "game/world/cWorld.h"

namespace level_player {

namespace {

// Ten halves make five full hearts.
constexpr int kFullHalfHearts = 10;

// Hearts are drawn in parts; a person reads them to the half.
int HalfHearts(const cCustomer& customer) {
    // Doubling before the integer division keeps the half: points worth one and a half hearts give
    // 3, where dividing first would give 2.
    return std::clamp(customer.GetMoodPoints() * 2 / kMoodPerHeart, 0, kFullHalfHearts);
}

// A customer's bubble is drawn from the wish on, its picture while the wish waits.
bool ShowsBubble(const cCustomer& customer) {
    const int32_t state = customer.GetState();
    return customer.IsAlive() && state >= kCustWishing && state <= kCustWishFinished;
}

// The hearts over the customers sitting at an item.
int SeatedHalfHearts(const cItem& item) {
    // Starts at full, so a table without customers reads as 10; empty slots fail the cast and are
    // skipped.
    int fewest = kFullHalfHearts;
    for (int32_t i = 0; i < item.GetSlotCount(); ++i)
        if (const auto* customer = dynamic_cast<const cCustomer*>(item.GetSlotObject(i)))
            fewest = std::min(fewest, HalfHearts(*customer));
    return fewest;
}

template <class Visit>
void ForEachWantItem(cGame& level, Visit visit) {
    if (level.world == nullptr) return;
    for (int layer = 0; layer < kLayerCount; ++layer)
        for (cObject* object : level.world->GetLayer(WorldLayer(layer))) {
            const uint8_t type = object->GetTypeCode();
            if (type != kObjTable && type != kObjCharge) continue;
            if (auto* item = dynamic_cast<cWantItem*>(object); item != nullptr && item->IsAlive()) visit(*item);
        }
}

}  // namespace

std::vector<SeenBubble> WaitingBubbles(cGame& level) {
    std::vector<SeenBubble> seen;
    for (cCustomer* customer : level.customers) {
        if (!ShowsBubble(*customer) || customer->GetState() != kCustWishing) continue;
        // Queue number 0 means the waiter has not been given this task yet.
        if (customer->GetQueueNumber() != 0 || !customer->IsServable() || customer->GetWish() == nullptr) continue;
        seen.push_back({customer, customer->GetWish(), HalfHearts(*customer),
                        customer->IsInSeatQueue() ? SeenBubble::kAtTheDoor : SeenBubble::kSeated});
    }
    ForEachWantItem(level, [&](cWantItem& item) {
        if (item.GetWishState() != kWantWishing || item.GetQueueNumber() != 0 || item.GetWish() == nullptr) return;
        const bool table = item.GetTypeCode() == kObjTable;
        seen.push_back({&item, item.GetWish(), table ? SeatedHalfHearts(item) : kFullHalfHearts,
                        table ? SeenBubble::kTable : SeenBubble::kStation});
    });
    return seen;
}

int ShownTaskCount(cGame& level) {
    int highest = 0;
    // Numbers above 9 are passed over, so 0, 3 and 12 give 3; with no task the result stays 0.
    for (cCustomer* customer : level.customers)
        if (ShowsBubble(*customer) && customer->GetQueueNumber() <= 9)
            highest = std::max(highest, customer->GetQueueNumber());
    ForEachWantItem(level, [&](cWantItem& item) {
        const int32_t state = item.GetWishState();
        if (state >= kWantWishing && state <= kWantFinished && item.GetQueueNumber() <= 9)
            highest = std::max(highest, item.GetQueueNumber());
    });
    return highest;
}

}  // namespace level_player
