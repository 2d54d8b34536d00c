// Slot bookkeeping of items for customers.
#include "game/actors/CustomerSlots.h"

#include "game/proto/cItemProto.h"
#include "game/stations/cItem.h"
#include "game/world/ObjectTypes.h"

namespace customer_slots {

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
    if (!FindSlot(item, name, &index)) return false;
    item->SetSlotObject(index, object);
    return true;
}

cItemSlot* FindFree(cItem* item, SlotKind kind) {
    cItemProto* proto = item ? item->GetItemProto() : nullptr;
    if (!proto) return nullptr;
    const auto& slots = proto->GetSlots();
    for (size_t i = 0; i < slots.size() && int32_t(i) < item->GetSlotCount(); ++i)
        if (slots[i].kind == kind && item->GetSlotObject(int32_t(i)) == nullptr) return const_cast<cItemSlot*>(&slots[i]);
    return nullptr;
}

void ReleaseAllOf(cItem* item, const cObject* object) {
    if (!item || !object) return;
    for (int32_t i = 0; i < item->GetSlotCount(); ++i)
        if (item->GetSlotObject(i) == object) item->SetSlotObject(i, nullptr);
}

int32_t FreeCount(cItem* item, SlotKind kind) {
    cItemProto* proto = item ? item->GetItemProto() : nullptr;
    if (!proto) return 0;
    int32_t free = 0;
    const auto& slots = proto->GetSlots();
    for (size_t i = 0; i < slots.size() && int32_t(i) < item->GetSlotCount(); ++i)
        if (slots[i].kind == kind && item->GetSlotObject(int32_t(i)) == nullptr) free += 1;
    return free;
}

bool IsItem(const cObject* object) {
    if (!object) return false;
    const uint8_t t = object->GetTypeCode();
    return t == kObjItem || t == kObjTable || t == kObjKitchen || t == kObjDummy || t == kObjCharge;
}

}  // namespace customer_slots
