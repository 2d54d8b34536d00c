/*
 * Loads the prototypes built on link slots. A Load runs an inherited Load first, then reads its
 * own INI keys; the root of that chain stores the path and reports progress. Tables, plates and
 * cooks also hold animations, whose images they give back in Unload and before a reload. Unload
 * does not touch the slots: they last until the next LoadSlots.
 */
#include "game/proto/cItemProto.h"

#include <algorithm>

#include "game/LoadingProgress.h"
#include "gui/data/IniRead.h"

namespace {

// No prototype lists more slots than this; a file that does is cut here.
constexpr int kMaxSlots = 256;
// 600000 ms is ten minutes; at that length 3579 portions still fit in a 32-bit int.
constexpr int32_t kMaxChargeTime = 600000;

}  // namespace

cGenericProto::~cGenericProto() = default;

void cGenericProto::Load(const std::string& path, float progressBase, float progressSpan) {
    mPath = path;
    // Reports the end of the span: base 0.4 and span 0.1 give 0.5. Derived classes get here before
    // they read their own keys.
    SetLoadingProgress(progressBase + progressSpan);
}

void cGenericProto::Unload() {}

void cItemProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cGenericProto::Load(path, progressBase, progressSpan);
    LoadSlots(path);
}

void cItemProto::LoadSlots(const std::string& file) {
    mSlots.clear();
    mCustomerSlots = mFootSlots = mWaiterSlots = mWalkSlots = 0;
    for (int n = 0; n < kMaxSlots; ++n) {
        const std::string section = "slot" + std::to_string(n);
        const std::string name = IniReadString(file, section, "name");
        // A gap ends the list: with slot0, slot1 and slot3 only the first two are read. No section
        // is skipped, so a slot's index in mSlots equals its number in the file.
        if (name.empty()) break;
        cItemSlot slot;
        slot.LoadFromIni(file, section, name, n);
        // The slot points back at this prototype, so that pointer holds only while the prototype
        // stays alive at this address.
        slot.owner = this;
        switch (slot.kind) {
            case kSlotCustomer: ++mCustomerSlots; break;
            case kSlotFoot: ++mFootSlots; break;
            case kSlotWaiter: ++mWaiterSlots; break;
            case kSlotWalk: ++mWalkSlots; break;
            // Other kinds are stored but not counted, so GetSlotCount gives 0 for them.
            default: break;
        }
        mSlots.push_back(std::move(slot));
    }
}

// Scans in file order, so the first of two equal names wins. The pointer leads into mSlots and is
// invalid once the slots are loaded again.
cItemSlot* cItemProto::FindSlot(const std::string& name) {
    for (cItemSlot& slot : mSlots) {
        if (slot.name == name) return &slot;
    }
    return nullptr;
}

const cItemSlot* cItemProto::FindSlot(const std::string& name) const {
    return const_cast<cItemProto*>(this)->FindSlot(name);
}

int32_t cItemProto::GetSlotCount(SlotKind kind) const {
    switch (kind) {
        case kSlotCustomer: return mCustomerSlots;
        case kSlotFoot: return mFootSlots;
        case kSlotWaiter: return mWaiterSlots;
        case kSlotWalk: return mWalkSlots;
        default: return 0;
    }
}

void cChargeProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cItemProto::Load(path, progressBase, progressSpan);
    iconX = float(IniReadInt(path, "main", "icon_x"));
    iconY = float(IniReadInt(path, "main", "icon_y"));
    // Ten minutes a portion at most: the station's charge (time x portions) stays an int.
    chargeTime = std::clamp(IniReadInt(path, "main", "charge_time"), 0, kMaxChargeTime);
    chargeX = float(IniReadInt(path, "main", "charge_x"));
    chargeY = float(IniReadInt(path, "main", "charge_y"));
    deltaX = float(IniReadInt(path, "main", "delta_x"));
    deltaY = float(IniReadInt(path, "main", "delta_y"));
    canCharge = static_cast<uint8_t>(IniReadInt(path, "main", "can_charge"));
    chargeName = IniReadString(path, "main", "charge_name");
}

void cTableProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cChargeProto::Load(path, progressBase, progressSpan);
    // The order must follow TableAnim, which names the indexes of anims: entry 1 is the chair.
    static const char* const kSections[5] = {"table", "chair", "chair_front", "front", "back"};
    for (int i = 0; i < 5; ++i) {
        // On a second Load the animation still holds its earlier image, which has to be given back
        // before it is overwritten.
        anims[i].ReleaseImage();
        anims[i].LoadFromIni(path, kSections[i]);
    }
}

void cTableProto::Unload() {
    for (cAnimDef& anim : anims) anim.ReleaseImage();
}

void cEntranceProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cItemProto::Load(path, progressBase, progressSpan);
    moveDelta = IniReadFloat(path, "main", "move_delta");
    moveTime = IniReadInt(path, "main", "move_time");
}

void cPlateProto::Load(const std::string& path, float progressBase, float progressSpan) {
    cItemProto::Load(path, progressBase, progressSpan);
    plate.ReleaseImage();
    plate.LoadFromIni(path, "plate");
}

void cPlateProto::Unload() { plate.ReleaseImage(); }

void cCookProto::Load(const std::string& path, float progressBase, float progressSpan) {
    // Goes straight to the root Load, so no slots are read for a cook and its slot counts stay 0.
    cGenericProto::Load(path, progressBase, progressSpan);
    // Same order as CookAnim; change both together.
    static const char* const kSections[5] = {"idle0", "idle1_in", "idle1", "action0", "action1"};
    for (int i = 0; i < 5; ++i) {
        anims[i].ReleaseImage();
        anims[i].LoadFromIni(path, kSections[i]);
    }
    productionTime = IniReadInt(path, "param", "prod_time");
    plateStepX = float(IniReadInt(path, "plate", "dx"));
    plateStepY = float(IniReadInt(path, "plate", "dy"));
}

void cCookProto::Unload() {
    for (cAnimDef& anim : anims) anim.ReleaseImage();
}
