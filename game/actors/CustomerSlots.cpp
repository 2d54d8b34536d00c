// Slot bookkeeping of items for customers.
#include "game/actors/CustomerSlots.h"

#include "game/proto/cItemProto.h"
#include "game/stations/cItem.h"
#include "game/world/ObjectTypes.h"

namespace customer_slots {

// Matches names in the prototype's list but also stops at the item's own slot count, so a returned
// index lies below both. If nothing is found, index stays untouched; of two slots with the same
// name the first wins.
cItemSlot* FindSlot(cItem* item, const std::string& name, int32_t* index) {
    cItemProto* proto = item ? item->GetItemProto() : nullptr;
    if (!proto) return nullptr;
    const auto& slots = proto->GetSlots();
    for (size_t i = 0; i < slots.size() && int32_t(i) < item->GetSlotCount(); ++i) {
        if (slots[i].name != name) continue;
        if (index) *index = int32_t(i);
        return const_cast<cItemSlot*>(&slots[i]);
    }
    return nullptr;
}

bool Occupy(cItem* item, const std::string& name, cObject* object) {
    int32_t index = -1;
    // FindSlot also turns down a null item, so OccupySlot is reached only with a real item and a
    // found index.
    if (!FindSlot(item, name, &index)) return false;
    item->OccupySlot(index, object);
    return true;
}

cItemSlot* FindFree(cItem* item, SlotKind kind) { return item ? item->FindFreeSlot(kind) : nullptr; }

void ReleaseAllOf(cItem* item, const cObject* object) {
    if (item && object) item->ReleaseAllSlotsOf(object);
}

// With 4 slots of the kind and 1 held the result is 3; an item without a prototype counts as 0.
int32_t FreeCount(cItem* item, SlotKind kind) {
    cItemProto* proto = item ? item->GetItemProto() : nullptr;
    if (!proto) return 0;
    return proto->GetSlotCount(kind) - item->GetOccupiedCount(kind);
}

bool IsItem(const cObject* object) {
    if (!object) return false;
    const uint8_t t = object->GetTypeCode();
    return t == kObjItem || t == kObjTable || t == kObjKitchen || t == kObjDummy || t == kObjCharge;
}

}  // namespace customer_slots
