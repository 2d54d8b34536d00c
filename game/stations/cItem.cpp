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
    mSlots.assign(mProto != nullptr ? mProto->GetSlots().size() : 0, nullptr);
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
    for (int32_t word : mState) s.WriteInt(word);
    s.WriteTag("item_end");
}

void cItem::Load(cSaveStream& s) {
    cObject::Load(s);
    if (!s.ReadTag("item_beg")) return;
    s.ReadInt(mItemId);
    for (int32_t& word : mState) s.ReadInt(word);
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
    if (!s.ReadTag("link_object_beg") || !s.ReadInt(count) || count < 0 || count > kMaxSavedSlots) return;
    mSlots.assign(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i) mSlots[size_t(i)] = mWorld != nullptr ? mWorld->ReadObjectRef(s) : nullptr;
    s.ReadTag("link_object_end");
}
