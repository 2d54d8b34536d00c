#pragma once
// The base of the restaurant's items: a world object with a prototype (named by its sub type),
// the ini key "ID", the occupant of each link slot of the prototype and the number of occupied
// slots of each kind.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <vector>

#include "game/anim/cItemSlot.h"
#include "game/world/cObject.h"

class cGenericProto;
class cItemProto;

class cItem : public cObject {
public:
    ~cItem() override;

    void Init() override;
    void Detach() override;
    void LoadFromIni(const std::string& file, const std::string& section) override;
    // The prototype's slot of that name, or null.
    cItemSlot* GetLinkPoint(const std::string& slotName) override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;
    // Occupants that are no longer alive leave their slots.
    void PruneDeadLinks() override;
    // The prototype named by the sub type in the prototype database, or null.
    virtual cGenericProto* GetProto();

    cItemProto* GetItemProto() const { return mProto; }
    int32_t GetItemId() const { return mItemId; }
    // The object on a slot of the prototype (by the slot's index), or null.
    cObject* GetSlotObject(int32_t index) const;
    void SetSlotObject(int32_t index, cObject* object);
    int32_t GetSlotCount() const { return static_cast<int32_t>(mSlots.size()); }

    // The object takes the slot (by the slot's index) and is counted for the slot's kind.
    void OccupySlot(int32_t index, cObject* object);
    // The slot's occupant leaves; nothing for a free slot.
    void ReleaseSlot(int32_t index);
    // The prototype slot the object occupies, or null.
    cItemSlot* FindSlotOf(const cObject* object) const;
    // The first free prototype slot of the kind, or null.
    cItemSlot* FindFreeSlot(SlotKind kind) const;
    void ReleaseAllSlotsOf(const cObject* object);
    // Occupied slots of the kind (customer, foot, waiter, walk; 0 for others).
    int32_t GetOccupiedCount(SlotKind kind) const;

protected:
    cItemProto* mProto = nullptr;
    int32_t mItemId = 0;
    std::vector<cObject*> mSlots;
    int32_t mFootCount = 0;
    int32_t mWaiterCount = 0;
    int32_t mWalkCount = 0;
    int32_t mCustomerCount = 0;

private:
    int32_t* CounterOf(SlotKind kind);
};
