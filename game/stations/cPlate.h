#pragma once
// A plate on a table (food, trash, money) showing a dish of the episode's menu over its own
// picture, and the table slot it stands on. Thread rule: main thread only.
#include <cstdint>

#include "game/stations/cItem.h"

class cPlateProto;

class cPlate : public cItem {
public:
    void Init() override;
    void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;

    int32_t GetDish() const { return mDish; }
    void SetDish(int32_t dish) { mDish = dish; }
    // The table slot the plate stands on (set by the table), or null.
    const cItemSlot* GetSlot() const { return mSlot; }
    void SetSlot(const cItemSlot* slot) { mSlot = slot; }
    cPlateProto* GetPlateProto() const { return mPlateProto; }

protected:
    int32_t mDish = -1;
    cPlateProto* mPlateProto = nullptr;
    const cItemSlot* mSlot = nullptr;
};
