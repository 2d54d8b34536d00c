/*
 * Keeps the object standing on each link slot of an item's prototype, with running counts of
 * occupied slots by kind. Init sizes the occupant list from the prototype; after that OccupySlot
 * and ReleaseSlot change occupant and count together, while SetSlotObject changes the occupant
 * alone. Slots are plain pointers, so PruneDeadLinks releases the objects that are no longer
 * alive. Saving splits this state: the counts travel through Save and Load, the occupants through
 * SaveLinks and LoadLinks, which puts them back without counting them again.
 */
#include "game/stations/cItem.h"

#include "game/proto/cItemProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/save/cSaveStream.h"
#include "game/world/cWorld.h"
#include "gui/data/IniRead.h"

namespace {

// No prototype has more slots than its loader reads.
constexpr int32_t kMaxSavedSlots = 256;

}  // namespace

cItem::~cItem() { mSlots.clear(); }

void cItem::Init() {
    cObject::Init();
    mProto = dynamic_cast<cItemProto*>(GetProto());
    const size_t count = mProto != nullptr ? mProto->GetSlots().size() : 0;
    // A list that already has the right size is kept, so a repeated Init does not empty the slots.
    // Without an item prototype the count is 0 and the list ends up empty.
    if (mSlots.size() != count) mSlots.assign(count, nullptr);
}

void cItem::PruneDeadLinks() {
    cObject::PruneDeadLinks();
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        // Goes through ReleaseSlot instead of writing null so that the count of the slot's kind
        // drops too. IsAlive is called on the occupant, so its memory must still be valid here.
        if (mSlots[size_t(i)] != nullptr && !mSlots[size_t(i)]->IsAlive()) ReleaseSlot(i);
    }
}

int32_t* cItem::CounterOf(SlotKind kind) {
    switch (kind) {
        case kSlotFoot: return &mFootCount;
        case kSlotWaiter: return &mWaiterCount;
        case kSlotWalk: return &mWalkCount;
        case kSlotCustomer: return &mCustomerCount;
        default: return nullptr;
    }
}

int32_t cItem::GetOccupiedCount(SlotKind kind) const {
    const int32_t* counter = const_cast<cItem*>(this)->CounterOf(kind);
    return counter != nullptr ? *counter : 0;
}

void cItem::OccupySlot(int32_t index, cObject* object) {
    if (index < 0 || index >= GetSlotCount() || mProto == nullptr) return;
    const cItemSlot* slot = mProto->SlotAt(index);
    if (slot == nullptr) return;
    // The old occupant leaves first, so replacing a waiter takes the count from 1 to 0 and back to
    // 1, not to 2. A null object stops after this step and just frees the slot.
    if (mSlots[size_t(index)] != nullptr) ReleaseSlot(index);
    if (object == nullptr) return;
    if (int32_t* counter = CounterOf(slot->kind)) *counter += 1;
    mSlots[size_t(index)] = object;
}

void cItem::ReleaseSlot(int32_t index) {
    // A free slot returns here, so releasing twice cannot lower the count twice.
    if (index < 0 || index >= GetSlotCount() || mSlots[size_t(index)] == nullptr) return;
    if (const cItemSlot* slot = mProto != nullptr ? mProto->SlotAt(index) : nullptr) {
        if (int32_t* counter = CounterOf(slot->kind)) *counter -= 1;
    }
    mSlots[size_t(index)] = nullptr;
}

cItemSlot* cItem::FindSlotOf(const cObject* object) const {
    if (object == nullptr || mProto == nullptr) return nullptr;
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        if (mSlots[size_t(i)] == object) return mProto->SlotAt(i);
    }
    return nullptr;
}

cItemSlot* cItem::FindFreeSlot(SlotKind kind) const {
    if (mProto == nullptr) return nullptr;
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        cItemSlot* slot = mProto->SlotAt(i);
        if (slot != nullptr && mSlots[size_t(i)] == nullptr && slot->kind == kind) return slot;
    }
    return nullptr;
}

void cItem::ReleaseAllSlotsOf(const cObject* object) {
    if (object == nullptr) return;
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        // No early exit: one object may hold several slots, while FindSlotOf reports just the
        // first.
        if (mSlots[size_t(i)] == object) ReleaseSlot(i);
    }
}

void cItem::Detach() {
    mSlots.clear();
    cObject::Detach();
}

void cItem::LoadFromIni(const std::string& file, const std::string& section) {
    cObject::LoadFromIni(file, section);
    mItemId = IniReadInt(file, section, "ID");
}

cItemSlot* cItem::GetLinkPoint(const std::string& slotName) {
    return mProto != nullptr ? mProto->FindSlot(slotName) : nullptr;
}

cGenericProto* cItem::GetProto() { return FindProtoByName(mSubType); }

cObject* cItem::GetSlotObject(int32_t index) const {
    return index >= 0 && index < GetSlotCount() ? mSlots[size_t(index)] : nullptr;
}

void cItem::SetSlotObject(int32_t index, cObject* object) {
    if (index >= 0 && index < GetSlotCount()) mSlots[size_t(index)] = object;
}

void cItem::Save(cSaveStream& s) {
    cObject::Save(s);
    s.WriteTag("item_beg");
    s.WriteInt(mItemId);
    for (int32_t count : {mFootCount, mWaiterCount, mWalkCount, mCustomerCount}) s.WriteInt(count);
    s.WriteTag("item_end");
}

void cItem::Load(cSaveStream& s) {
    cObject::Load(s);
    if (!s.ReadTag("item_beg")) return;
    s.ReadInt(mItemId);
    for (int32_t* count : {&mFootCount, &mWaiterCount, &mWalkCount, &mCustomerCount}) s.ReadInt(*count);
    s.ReadTag("item_end");
}

void cItem::SaveLinks(cSaveStream& s) {
    cObject::SaveLinks(s);
    s.WriteTag("link_object_beg");
    s.WriteInt(GetSlotCount());
    for (cObject* object : mSlots) cWorld::WriteObjectRef(s, object);
    s.WriteTag("link_object_end");
}

void cItem::LoadLinks(cSaveStream& s) {
    cObject::LoadLinks(s);
    int32_t count = 0;
    // A count outside 0..256 is refused before it can size the list, and the present occupants
    // stay.
    if (!s.ReadTag("link_object_beg") || !s.ReadInt(count) || count < 0 || count > kMaxSavedSlots) return;
    mSlots.assign(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i) mSlots[size_t(i)] = mWorld != nullptr ? mWorld->ReadObjectRef(s) : nullptr;
    s.ReadTag("link_object_end");
}
