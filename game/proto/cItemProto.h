#pragma once
// Prototypes of items with link slots, and of the kinds built on them: charge stations,
// tables, the entrance and plates. Thread rule: built on the loading thread, then main thread
// only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/anim/cAnimDef.h"
#include "game/anim/cItemSlot.h"
#include "game/proto/cGenericProto.h"

class cItemProto : public cGenericProto {
public:
    // Reads the slots "slot0", "slot1", ... up to the first without a "name".
    void Load(const std::string& path, float progressBase, float progressSpan) override;

    const std::vector<cItemSlot>& GetSlots() const { return mSlots; }
    // The slot of that name, or null.
    cItemSlot* FindSlot(const std::string& name);
    const cItemSlot* FindSlot(const std::string& name) const;
    // The slot of that index, or null.
    cItemSlot* SlotAt(int32_t index) {
        return index >= 0 && size_t(index) < mSlots.size() ? &mSlots[size_t(index)] : nullptr;
    }
    int32_t GetSlotCount(SlotKind kind) const;

protected:
    void LoadSlots(const std::string& file);

    std::vector<cItemSlot> mSlots;
    int32_t mCustomerSlots = 0;
    int32_t mFootSlots = 0;
    int32_t mWaiterSlots = 0;
    int32_t mWalkSlots = 0;
};

class cChargeProto : public cItemProto {
public:
    // The slots, then the section "main": icon, charge time, portion row, "can_charge" and
    // "charge_name".
    void Load(const std::string& path, float progressBase, float progressSpan) override;

    float iconX = 0, iconY = 0;
    int32_t chargeTime = 0;
    float chargeX = 0, chargeY = 0;
    float deltaX = 0, deltaY = 0;
    uint8_t canCharge = 0;
    std::string chargeName;
};

enum TableAnim : int32_t { kTableAnimTable, kTableAnimChair, kTableAnimChairFront, kTableAnimFront, kTableAnimBack };

class cTableProto : public cChargeProto {
public:
    ~cTableProto() override { cTableProto::Unload(); }
    // The charge station's keys, then the five animations "table", "chair", "chair_front",
    // "front", "back".
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    cAnimDef anims[5];
};

class cEntranceProto : public cItemProto {
public:
    // The slots, then "move_delta" and "move_time" of the section "main".
    void Load(const std::string& path, float progressBase, float progressSpan) override;

    float moveDelta = 0.0f;
    int32_t moveTime = 0;
};

class cPlateProto : public cItemProto {
public:
    ~cPlateProto() override { cPlateProto::Unload(); }
    // The slots (a plate is an item), then the animation "plate".
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    cAnimDef plate;
};

enum CookAnim : int32_t { kCookIdle0, kCookIdle1In, kCookIdle1, kCookAction0, kCookAction1 };

class cCookProto : public cItemProto {
public:
    ~cCookProto() override { cCookProto::Unload(); }
    // The five cook animations, "prod_time" of "param" and the plate step "dx", "dy" of "plate".
    void Load(const std::string& path, float progressBase, float progressSpan) override;
    void Unload() override;

    cAnimDef anims[5];
    int32_t productionTime = 0;
    float plateStepX = 0.0f, plateStepY = 0.0f;
};
