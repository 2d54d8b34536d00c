#pragma once
// The base of the restaurant's items: a world object with a prototype (named by its sub type),
// the ini key "ID", one object pointer per link slot of the prototype, and four state words.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <vector>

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
    // The prototype named by the sub type in the prototype database, or null.
    virtual cGenericProto* GetProto();

    cItemProto* GetItemProto() const { return mProto; }
    int32_t GetItemId() const { return mItemId; }
    // The object on a slot of the prototype (by the slot's index), or null.
    cObject* GetSlotObject(int32_t index) const;
    void SetSlotObject(int32_t index, cObject* object);
    int32_t GetSlotCount() const { return static_cast<int32_t>(mSlots.size()); }

protected:
    cItemProto* mProto = nullptr;
    int32_t mItemId = 0;
    std::vector<cObject*> mSlots;
    int32_t mState[4] = {};
};
