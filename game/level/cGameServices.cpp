// Level screen: the action table and the services world objects, dialogs and the tutorial
// call on the current level.
#include "game/actors/CustomerSlots.h"
#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerQueue.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cItemProto.h"
#include "game/save/cSaveStream.h"
#include "game/stations/cItem.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/data/ProfileRecords.h"
#include "gui/math/GameRandom.h"

namespace {

// Counts customers only; empty slots and other objects in slots are passed over.
int CustomersAt(const cItem* item) {
    int n = 0;
    for (int32_t i = 0; i < item->GetSlotCount(); ++i) {
        const cObject* o = item->GetSlotObject(i);
        if (o && o->GetTypeCode() == kObjCustomer) n += 1;
    }
    return n;
}

// An item without a prototype has 0 seats and so fails the seat test of both searches below.
int SeatsOf(const cItem* item) {
    const cItemProto* proto = item->GetItemProto();
    return proto ? proto->GetSlotCount(kSlotCustomer) : 0;
}

// Room a see or use wish finds at its target: its free slots of the wish's kind.
int RoomAt(cItem* target, SlotKind kind) { return customer_slots::FreeCount(target, kind); }

}  // namespace

// Names are resolved among the world's objects, so these must exist first. A name that is unknown
// or belongs to something other than an item yields null with hidden false.
void cGame::LoadActions(const std::string& baseName) {
    actions.Load(baseName, [this](const std::string& name, bool& hidden) -> cItem* {
        cItem* item = world ? dynamic_cast<cItem*>(world->FindObjectByName(name)) : nullptr;
        hidden = item && item->IsHidden();
        return item;
    });
}

// A need of 30 tries a goal action on rolls below 30. If the roll misses or no goal action is
// found, the least used action is chosen. The excluded action and the seat count affect only that
// fallback, not the goal pick.
cGameAction* cGame::ChooseWishAction(cGameAction* excluded, cObject* partner, bool pair, int low, int high) {
    if (actions.Actions().empty()) return nullptr;
    const int seats = partner && pair ? 2 : 1;
    const int r = gRand.Next(100);
    if (r < OrderGoalNeed(low, high))
        if (cGameAction* goal = PickOrderGoalAction(low, high)) return goal;
    return actions.ChooseLeastUsed(excluded, seats, low, high, RoomAt);
}

// Returns the first match in seatObjects order. The table must be visible and hold no customer at
// all, so a two-seat table with one guest is refused even for a single customer.
cItem* cGame::FindFreeTable(cObject* customer, cObject* partner) {
    const int seats = customer && partner ? 2 : 1;
    for (cItem* item : seatObjects)
        if (!item->IsHidden() && item->GetTypeCode() == kObjTable && CustomersAt(item) == 0 && SeatsOf(item) >= seats)
            return item;
    return nullptr;
}

cItem* cGame::FindFreeItemSeat(cObject* customer, cObject* partner) {
    const int seats = customer && partner ? 2 : 1;
    for (cItem* item : seatObjects)
        if (!item->IsHidden() && item->GetTypeCode() == kObjItem && CustomersAt(item) == 0 && SeatsOf(item) >= seats)
            return item;
    return nullptr;
}

// One customer may still be on the way to a seat; a second one, or a waiting pair, closes it. A
// missing queue counts as empty.
bool cGame::IsSeatQueueFree() const {
    return seatingCustomers <= 1 && (!seatQueue || seatQueue->PairCount() == 0);
}

// Scans the world's object layer rather than seatObjects, and counts hidden tables too.
bool cGame::NoTableOccupied() const {
    if (!world) return true;
    for (cObject* o : world->GetLayer(kLayerObj)) {
        const cItem* table = o->GetTypeCode() == kObjTable ? dynamic_cast<const cItem*>(o) : nullptr;
        if (table && CustomersAt(table) > 0) return false;
    }
    return true;
}

void cGame::StartDance() {
    if (world)
        for (cObject* o : world->GetLayer(kLayerObj))
            if (cCustomer* c = o->GetTypeCode() == kObjCustomer ? dynamic_cast<cCustomer*>(o) : nullptr;
                c && c->IsDancing())
                c->JoinSong();
    // Counts the start even if there is no world or nobody is dancing.
    danceStarts += 1;
}

void cGame::SetObjectSoundsActive(bool on) {
    // While soundsStopped is set, requests to switch on are dropped; switching off still goes
    // through.
    if (on && soundsStopped) return;
    if (world) world->SetSoundsActive(on);
}

bool cGame::IsLevelActive() { return gCurrentGame != nullptr; }

// Without a profile, or with tips turned off, every step counts as done, even one out of range.
// Otherwise steps outside 0 to 48 count as not done.
bool cGame::IsTutorialStepDone(const sProfile* profile, int step) {
    if (!profile) return true;
    if (!profile->tips) return true;
    if (step < 0 || step > 48) return false;
    return profile->tutorialSteps[size_t(step)] != 0;
}

void WriteSaveTag(cSaveStream& stream, const std::string& tag) { stream.WriteString(tag); }

// The tag is read only to move the stream past it; it is not compared with the expected one.
void ReadSaveTag(cSaveStream& stream, const std::string&) {
    std::string ignored;
    stream.ReadString(ignored);
}

// A null action is one byte with no name after it. A real action must therefore not have the kind
// kWishNone, or ReadActionRef would stop early and leave its name in the stream.
void WriteActionRef(cSaveStream& stream, const cGameAction* action) {
    if (!action) {
        stream.WriteByte(uint8_t(kWishNone));
        return;
    }
    stream.WriteByte(uint8_t(action->kind));
    stream.WriteString(action->name);
}

// Finds the action by kind and name, so the table must be loaded first. The table keeps ownership
// of the result; a failed read or an unknown action gives null.
cGameAction* ReadActionRef(cSaveStream& stream, const cActionTable& actions) {
    uint8_t kind = 0;
    if (!stream.ReadByte(kind) || kind == kWishNone) return nullptr;
    std::string name;
    if (!stream.ReadString(name)) return nullptr;
    for (const auto& a : actions.Actions())
        if (a->kind == kind && a->name == name) return a.get();
    return nullptr;
}
