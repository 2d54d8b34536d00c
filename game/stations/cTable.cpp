// The table: decoration, plates, leftovers, its course through a visit and its wishes.
#include "game/stations/cTable.h"

#include <cstdio>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/level/cGameAction.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cItemProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/save/cSaveStream.h"
#include "game/stations/cCook.h"
#include "game/stations/cPlate.h"
#include "game/world/cWorld.h"

namespace {

bool ValidPlace(int32_t place) { return place >= 0 && place < kTablePlaces; }
bool ValidKind(int32_t kind) { return kind >= 0 && kind < kLeftoverKinds; }

// Place 2 gives "plate2". PutPlate uses this text both for the prototype's slot and for the name
// of the spawned object.
std::string PlateSlotName(int32_t place) { return "plate" + std::to_string(place); }

// The plate prototype a leftover of the carry kind brings, or null for kinds that only count.
const char* PlateOfLeftover(int32_t kind) {
    switch (kind) {
        case 1:
        case 16: return "plate_food";
        case 6: return "food_bento";
        case 7: return "food_pan";
        case 8: return "food_coconut";
        case 9: return "food_fruits";
        case 10: return "food_blender";
        case 11: return "food_cookies";
        case 12: return "food_curver";
        case 18: return "food_shashlik";
        default: return nullptr;
    }
}

// An empty seat counts as mood 1, so it never lowers the mood of the table.
int32_t MoodOf(cCustomer* customer) { return customer != nullptr ? customer->GetMood() : 1; }

}  // namespace

void cTable::Init() {
    cItem::Init();
    // Both casts read mProto, which cItem::Init has just set, so the base call must come first. A
    // prototype that is not a table's leaves the table without animation and decoration.
    mChargeProto = dynamic_cast<cChargeProto*>(mProto);
    mTableProto = dynamic_cast<cTableProto*>(mProto);
    if (mTableProto == nullptr) return;
    mSprite.SetAnimSet(mTableProto->anims, 5);
    mSprite.Play(kTableAnimTable, true, false, true, true, 0);
    SpawnDecoration("chair0", kTableAnimChair);
    SpawnDecoration("chair1", kTableAnimChair);
    SpawnDecoration("chair0_front", kTableAnimChairFront);
    SpawnDecoration("chair1_front", kTableAnimChairFront);
    SpawnDecoration("back", kTableAnimBack);
    SpawnDecoration("front", kTableAnimFront);
}

void cTable::SpawnDecoration(const std::string& slotName, int32_t anim) {
    const cItemSlot* slot = mTableProto->FindSlot(slotName);
    // A prototype may lack some of the decoration slots; those parts are simply left out.
    if (slot == nullptr || mWorld == nullptr) return;
    cObject* part = mWorld->SpawnObject(kObjBase, "", slotName);
    if (part == nullptr) return;
    // The part gets a set of one animation that starts at its own entry, so Play takes index 0 for
    // a chair as well as for the front.
    part->GetSprite().SetAnimSet(&mTableProto->anims[anim], 1);
    part->GetSprite().Play(0, true, false, true, true, 0);
    cItemSlot::PlaceCharacter(slot, this, part);
    part->ResolveLinks();
    AddChild(part);
}

void cTable::Update() {
    cObject::Update();
    TickBonus();
    // The shop's preview world raises no wishes.
    if (gCurrentGame == nullptr) return;
    const cActionTable& actions = gCurrentGame->actions;
    // A visit runs from ordered (TakeOrder) to bill due (TakeBill), bill raised, to clean, clean
    // raised and free. The due and to-clean states last until the next Update, which raises the
    // wish once and moves on; staying there would raise it again on each call.
    switch (mTableState) {
        case kTableOrdered:
            // Once the food wish is finished, the table waits until the cook has done its plate
            // request for mDish, the value ReceiveService stored, and then asks for the take-back
            // wish.
            if (mWishState == kWantFinished && mFinishedWish != nullptr && mFinishedWish->type == kActionFood &&
                gCurrentGame->cook != nullptr && gCurrentGame->cook->IsPlateRequestDone(this, mDish))
                SetWish(actions.Special(kSpecialTakeBack), false);
            break;
        case kTableBillDue:
            // The bill with money needs mLastGroup set and levelEndMoney off; the other three
            // combinations give the plain bill.
            SetWish(actions.Special(mLastGroup && !gCurrentGame->levelEndMoney ? kSpecialBillWithMoney : kSpecialBill),
                    true);
            mTableState = kTableBillRaised;
            break;
        case kTableToClean:
            SetWish(actions.Special(kSpecialClean), true);
            mTableState = kTableCleanRaised;
            break;
        default: break;
    }
}

void cTable::CompleteWish() {
    if (mTableState == kTableOrdered) {
        auto [first, second] = FindSeatedCustomers();
        // The customers are told before the base class completes the wish, while mWish still names
        // the one being completed.
        if (first != nullptr) first->WishDone(mWish);
        if (second != nullptr) second->WishDone(mWish);
    }
    cWantItem::CompleteWish();
    // Completing the bill leads to cleaning, whose wish the next Update raises; completing the
    // cleaning clears the plates and frees the table.
    if (mTableState == kTableBillRaised) {
        mTableState = kTableToClean;
        while (cPlate* money = FindPlateByName("plate_money")) money->Kill();
    } else if (mTableState == kTableCleanRaised) {
        RemoveAllPlates();
        mTableState = kTableFree;
    }
}

bool cTable::ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t reward) {
    mDish = value;
    // Outside the ordered state no customer is asked, so the service is accepted at once.
    if (mTableState != kTableOrdered) {
        mWishState = kWantServing;
        return true;
    }
    auto [first, second] = FindSeatedCustomers();
    bool accepted = true;
    // Both customers are asked even if the first refuses, each with their own grade. A missing
    // customer does not count as a refusal, but a single refusal returns false and leaves the wish
    // state unchanged.
    if (first != nullptr && !first->ReceiveDish(grade, value, reward)) accepted = false;
    if (second != nullptr && !second->ReceiveDish(secondGrade, value, reward)) accepted = false;
    if (!accepted) return false;
    mWishState = kWantServing;
    return true;
}

int32_t cTable::PeekLeftover() {
    // Places come before kinds: kind 9 at place 0 is reported ahead of kind 2 at place 1. Nothing
    // is taken until TakeLeftover is called with the kind.
    for (int32_t place = 0; place < kTablePlaces; ++place) {
        for (int32_t kind = 0; kind < kLeftoverKinds; ++kind) {
            if (mLeftovers[place][kind] != 0) return kind;
        }
    }
    return kNoLeftover;
}

void cTable::TakeLeftover(int32_t kind) {
    if (!ValidKind(kind)) return;
    for (int32_t place = 0; place < kTablePlaces; ++place) {
        if (mLeftovers[place][kind] == 0) continue;
        // Just the first place holding the kind loses one: counts of 0, 2 and 1 become 0, 1 and 1.
        mLeftovers[place][kind] -= 1;
        if (kind == 1) RemovePlateAt(place);
        return;
    }
}

void cTable::ReactAngry() {
    if (mTableState != kTableOrdered) return;
    auto [first, second] = FindSeatedCustomers();
    if (first != nullptr) first->ReactBad();
    if (second != nullptr) second->ReactBad();
}

int32_t cTable::GetMood() {
    auto [first, second] = FindSeatedCustomers();
    const int32_t g1 = MoodOf(first), g2 = MoodOf(second);
    // Moods 1 and 1 give 1, any -1 gives -1, and the rest, such as 1 and 0, give 0. A table with
    // nobody seated gives 1.
    if (g1 == 1 && g2 == 1) return 1;
    if (g1 == -1 || g2 == -1) return -1;
    return 0;
}

std::pair<cCustomer*, cCustomer*> cTable::FindSeatedCustomers() const {
    cCustomer* found[2] = {nullptr, nullptr};
    int n = 0;
    // Slot order decides who is first and who is second, and the search stops at two because the
    // result holds no more.
    for (int32_t i = 0; i < GetSlotCount() && n < 2; ++i) {
        cObject* o = GetSlotObject(i);
        if (o == nullptr || o->GetTypeCode() != kObjCustomer) continue;
        if (auto* customer = dynamic_cast<cCustomer*>(o)) found[n++] = customer;
    }
    return {found[0], found[1]};
}

void cTable::TakeOrder(cGameAction* foodAction) {
    SetWish(foodAction, true);
    mTableState = kTableOrdered;
}

void cTable::TakeBill(cCustomer* customer, bool lastGroup) {
    // The prototypes are kept instead of the customers, so the payers can still be looked up when
    // the customers have gone.
    mPayerProto[0] = customer != nullptr ? customer->GetProto() : nullptr;
    cCustomer* partner = customer != nullptr ? customer->GetPartner() : nullptr;
    mPayerProto[1] = partner != nullptr ? partner->GetProto() : nullptr;
    mLastGroup = lastGroup;
    mTableState = kTableBillDue;
    PutPlate("plate_money", 2);
}

void cTable::PutLeftover(int32_t kind, int32_t place) {
    if (!ValidKind(kind) || !ValidPlace(place)) return;
    // The count is one byte and stops at 255, since one more would wrap to 0 and the leftover
    // would seem gone.
    if (mLeftovers[place][kind] < 255) mLeftovers[place][kind] += 1;
    if (const char* plate = PlateOfLeftover(kind)) PutPlate(plate, place);
}

void cTable::RemoveLeftover(int32_t kind, int32_t place) {
    if (!ValidKind(kind) || !ValidPlace(place)) return;
    // Never below none: the waiter may have taken it already.
    if (mLeftovers[place][kind] > 0) mLeftovers[place][kind] -= 1;
    if (kind == 1) RemovePlateAt(place);
}

int32_t cTable::FirstLeftoverAt(int32_t place) const {
    if (!ValidPlace(place)) return kNoLeftover;
    for (int32_t kind = 0; kind < kLeftoverKinds; ++kind) {
        if (mLeftovers[place][kind] != 0) return kind;
    }
    return kNoLeftover;
}

int32_t cTable::GetLeftover(int32_t place, int32_t kind) const {
    return ValidPlace(place) && ValidKind(kind) ? mLeftovers[place][kind] : 0;
}

cCustomerProto* cTable::GetPayerProto(int32_t index) const {
    return index >= 0 && index < kTableSeats ? mPayerProto[index] : nullptr;
}

cPlate* cTable::PutPlate(const std::string& protoName, int32_t place) {
    if (!ValidPlace(place)) return nullptr;
    return PutPlateOnSlot(protoName, PlateSlotName(place), PlateSlotName(place));
}

cPlate* cTable::PutPlateOnSlot(const std::string& protoName, const std::string& slotName,
                               const std::string& objectName) {
    const cItemSlot* slot = mProto != nullptr ? mProto->FindSlot(slotName) : nullptr;
    if (slot == nullptr || mWorld == nullptr) return nullptr;
    // The old plate goes before the new one is spawned, so the slot never shows two. If spawning
    // then fails, the place stays empty.
    RemovePlatesAtSlot(slot);
    auto* plate = dynamic_cast<cPlate*>(mWorld->SpawnObject(kObjPlate, protoName, objectName));
    if (plate == nullptr) return nullptr;
    cItemSlot::PlaceCharacter(slot, this, plate);
    plate->ResolveLinks();
    // RemovePlatesAtSlot finds plates by this pointer; a plate without it could not be replaced or
    // removed by place.
    plate->SetSlot(slot);
    AddChild(plate);
    return plate;
}

void cTable::RemovePlatesAtSlot(const cItemSlot* slot) {
    if (slot == nullptr) return;
    for (cObject* child : mChildren) {
        auto* plate = child->GetTypeCode() == kObjPlate ? dynamic_cast<cPlate*>(child) : nullptr;
        // Slots belong to the prototype, which several tables may share, so the pointer identifies
        // a plate only among this table's own children.
        if (plate != nullptr && plate->GetSlot() == slot) plate->Kill();
    }
}

void cTable::RemovePlateAt(int32_t place) {
    if (!ValidPlace(place) || mProto == nullptr) return;
    RemovePlatesAtSlot(mProto->FindSlot(PlateSlotName(place)));
}

cPlate* cTable::FindPlateByName(const std::string& protoName) const {
    for (cObject* child : mChildren) {
        // Plates already killed may still be among the children. Skipping them lets the loop in
        // CompleteWish that kills money plates come to an end.
        if (child->GetTypeCode() != kObjPlate || !child->IsAlive()) continue;
        if (child->GetSubType() == protoName) return dynamic_cast<cPlate*>(child);
    }
    return nullptr;
}

void cTable::RemoveAllPlates() {
    // Kill is called while the list is being walked, so it must not add or remove children itself.
    for (cObject* child : mChildren) {
        if (child->GetTypeCode() == kObjPlate) child->Kill();
    }
}

void cTable::Save(cSaveStream& s) {
    cWantItem::Save(s);
    s.WriteTag("table_beg");
    s.WriteInt(mSpare);
    s.WriteByte(uint8_t(mTableState));
    s.WriteInt(mDish);
    s.WriteByte(mLastGroup ? 1 : 0);
    // The counts are written place by place without a length, so Load must use the same order and
    // the same table dimensions.
    for (const auto& place : mLeftovers)
        for (uint8_t count : place) s.WriteByte(count);
    s.WriteTag("table_end");
}

void cTable::Load(cSaveStream& s) {
    cWantItem::Load(s);
    if (!s.ReadTag("table_beg")) return;
    uint8_t state = 0, lastGroup = 0;
    s.ReadInt(mSpare);
    s.ReadByte(state);
    // A state byte above the last known state falls back to a free table, so Update never meets an
    // unknown one.
    mTableState = state <= kTableCleanRaised ? int32_t(state) : kTableFree;
    s.ReadInt(mDish);
    s.ReadByte(lastGroup);
    mLastGroup = lastGroup != 0;
    for (auto& place : mLeftovers)
        for (uint8_t& count : place) s.ReadByte(count);
    s.ReadTag("table_end");
}

void cTable::SaveLinks(cSaveStream& s) {
    cWantItem::SaveLinks(s);
    s.WriteTag("link_table_beg");
    for (const cCustomerProto* proto : mPayerProto) {
        // Payers are stored by prototype name, as pointers mean nothing in a later run.
        s.WriteString(proto != nullptr ? proto->GetName() : std::string());
    }
    s.WriteTag("link_table_end");
}

void cTable::LoadLinks(cSaveStream& s) {
    cWantItem::LoadLinks(s);
    if (!s.ReadTag("link_table_beg")) return;
    const cProtoDatabase* database = GetProtoDatabase();
    for (cCustomerProto*& proto : mPayerProto) {
        cGenericProto* generic = nullptr;
        if (database != nullptr) {
            generic = database->ReadProtoRef(s);
        } else {
            // The name must be read even without a database, or the next payer and the closing tag
            // would be read from the wrong position.
            std::string ignored;
            s.ReadString(ignored);
        }
        // A reference to a prototype of another type becomes null here instead of a wrong payer.
        proto = dynamic_cast<cCustomerProto*>(generic);
    }
    s.ReadTag("link_table_end");
}
