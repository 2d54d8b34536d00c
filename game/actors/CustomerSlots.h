#pragma once
// Slot bookkeeping of the items customers sit on, look at or use: which object holds which
// link slot of an item's prototype. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "game/anim/cItemSlot.h"

class cItem;
class cObject;

namespace customer_slots {

// The item's prototype slot of that name and its index, or null.
cItemSlot* FindSlot(cItem* item, const std::string& name, int32_t* index = nullptr);
// Puts the object on the named slot; false when the item has no such slot.
bool Occupy(cItem* item, const std::string& name, cObject* object);
// The first slot of the kind that nobody holds, or null.
cItemSlot* FindFree(cItem* item, SlotKind kind);
// Frees every slot the object holds on the item.
void ReleaseAllOf(cItem* item, const cObject* object);
// Slots of the kind minus those held.
int32_t FreeCount(cItem* item, SlotKind kind);
// True for the type codes of items (item, table, kitchen, dummy, charge station).
bool IsItem(const cObject* object);

}  // namespace customer_slots
