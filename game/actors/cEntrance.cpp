// The entrance: door leaves, the lists of customers coming and going, one at a time.
#include "game/actors/cEntrance.h"

#include <algorithm>

#include "game/actors/cCustomer.h"
#include "game/proto/cItemProto.h"
#include "game/save/cSaveStream.h"
#include "game/world/cWorld.h"
#include "gui/data/IniRead.h"

namespace {

// Save streams are not trusted: a list longer than any level could hold ends the read.
constexpr int32_t kMaxSavedCustomers = 1000;

}  // namespace

// The type code is compared before the cast, so null, an object of another type and a failed cast
// all come back as null, and callers need only one test.
cCustomer* AsCustomer(cObject* object) {
    return object != nullptr && object->GetTypeCode() == kObjCustomer ? dynamic_cast<cCustomer*>(object) : nullptr;
}

cEntrance::cEntrance() = default;

void cEntrance::LoadFromIni(const std::string& file, const std::string& section) {
    cItem::LoadFromIni(file, section);
    mDoorLeftName = IniReadString(file, section, "door_left");
    mDoorRightName = IniReadString(file, section, "door_right");
}

void cEntrance::Init() {
    cItem::Init();
    // Stays null when the item's prototype is not an entrance prototype; Update and MoveDoors then
    // work with a move time and distance of 0, so the door opens in one tick without moving.
    mEntranceProto = dynamic_cast<cEntranceProto*>(GetItemProto());
}

void cEntrance::ResolveLinks() {
    cObject::ResolveLinks();
    if (mWorld == nullptr) return;
    mLeftDoor = mDoorLeftName.empty() ? nullptr : mWorld->FindObjectByName(mDoorLeftName);
    // MoveDoors measures each slide from this position, so links must be resolved while the leaves
    // stand closed. A leaf caught half open would keep that offset for good.
    if (mLeftDoor != nullptr) mLeftDoorHome = mLeftDoor->GetPosition();
    mRightDoor = mDoorRightName.empty() ? nullptr : mWorld->FindObjectByName(mDoorRightName);
    if (mRightDoor != nullptr) mRightDoorHome = mRightDoor->GetPosition();
}

// Null is refused here because CanAccept and PruneDeadLinks dereference the entries without a
// test.
void cEntrance::PushArrival(cCustomer* customer) {
    if (customer != nullptr) mArrivals.push_back(customer);
}

void cEntrance::PushDeparture(cCustomer* customer) {
    if (customer != nullptr) mDepartures.push_back(customer);
}

// Removes the front entry whoever it is, so the caller must pop the list the current customer came
// from. Clearing mCurrent lets the next Update with an open door pick a successor.
void cEntrance::PopArrival() {
    if (!mArrivals.empty()) mArrivals.erase(mArrivals.begin());
    mCurrent = nullptr;
}

void cEntrance::PopDeparture() {
    if (!mDepartures.empty()) mDepartures.erase(mDepartures.begin());
    mCurrent = nullptr;
}

bool cEntrance::CanAccept(const cCustomer* customer) const {
    if (mArrivals.size() <= 1) return true;
    const cCustomer* last = mArrivals.back();
    // With arrivals A and B, where B's partner is C, only C is accepted. The lists hold no null,
    // so the last entry can be read directly.
    return last->GetTypeCode() == kObjCustomer && last->GetPartner() == customer;
}

void cEntrance::Update() {
    cObject::Update();
    const bool hasDoor = mLeftDoor != nullptr || mRightDoor != nullptr;
    const bool waiting = !mArrivals.empty() || !mDepartures.empty();
    // A door that is closing turns round from its present mDoorTime: at 150 it goes to 160 in this
    // same tick, so the leaves do not jump.
    if (waiting && (mDoorState == kDoorClosed || mDoorState == kDoorClosing))
        mDoorState = hasDoor ? kDoorOpening : kDoorOpen;
    const int32_t moveTime = mEntranceProto != nullptr ? mEntranceProto->moveTime : 0;
    switch (mDoorState) {
        case kDoorOpening:
            mDoorTime += 10;
            // The test is strict, so with a move time of 300 the tick that reaches 300 still
            // counts as opening; the next makes 310, which is cut back to 300 and opens the door.
            if (mDoorTime > moveTime) {
                mDoorTime = moveTime;
                mDoorState = kDoorOpen;
            }
            MoveDoors();
            break;
        case kDoorOpen:
            if (!waiting) {
                mDoorState = hasDoor ? kDoorClosing : kDoorClosed;
            } else if (mCurrent == nullptr) {
                // Chosen only while nobody is current, so a departure pushed later does not
                // displace an arrival already passing. New entries go to the back, which keeps the
                // current customer at the front of his list.
                mCurrent = !mDepartures.empty() ? mDepartures.front() : mArrivals.front();
            }
            break;
        case kDoorClosing:
            // Testing for more than 10 keeps the time from going negative: 20 becomes 10, and the
            // next tick sets 0 and closes.
            if (mDoorTime > 10) {
                mDoorTime -= 10;
            } else {
                mDoorTime = 0;
                mDoorState = kDoorClosed;
            }
            MoveDoors();
            break;
        default:
            break;
    }
}

void cEntrance::MoveDoors() {
    const float moveDelta = mEntranceProto != nullptr ? mEntranceProto->moveDelta : 0.0f;
    const int32_t moveTime = mEntranceProto != nullptr ? mEntranceProto->moveTime : 0;
    float x = 0.0f;
    if (moveTime > 0) {
        // A distance of 40 at time 150 of 300 gives 20: the left leaf stands 20 below its home x,
        // the right leaf 20 above. Working from home each time lets no rounding error build up.
        x = moveDelta * static_cast<float>(mDoorTime) / static_cast<float>(moveTime);
    } else if (mDoorState == kDoorOpening || mDoorState == kDoorOpen) {
        // Without a move time the leaves jump: open or closed, never a division by zero.
        x = moveDelta;
    }
    if (mLeftDoor != nullptr) mLeftDoor->SetPosition(Vector2(mLeftDoorHome.x - x, mLeftDoorHome.y));
    if (mRightDoor != nullptr) mRightDoor->SetPosition(Vector2(mRightDoorHome.x + x, mRightDoorHome.y));
}

// IsAlive is called through the stored pointers, so this must run before dead objects are freed.
// Removal keeps the order of those still waiting.
void cEntrance::PruneDeadLinks() {
    cItem::PruneDeadLinks();
    const auto dead = [](const cCustomer* c) { return !c->IsAlive(); };
    if (mCurrent != nullptr && !mCurrent->IsAlive()) mCurrent = nullptr;
    mArrivals.erase(std::remove_if(mArrivals.begin(), mArrivals.end(), dead), mArrivals.end());
    mDepartures.erase(std::remove_if(mDepartures.begin(), mDepartures.end(), dead), mDepartures.end());
    if (mLeftDoor != nullptr && !mLeftDoor->IsAlive()) mLeftDoor = nullptr;
    if (mRightDoor != nullptr && !mRightDoor->IsAlive()) mRightDoor = nullptr;
}

void cEntrance::Save(cSaveStream& s) {
    cItem::Save(s);
    s.WriteTag("entrance_beg");
    s.WriteByte(static_cast<uint8_t>(mDoorState));
    s.WriteInt(mDoorTime);
    s.WriteString(mDoorLeftName);
    s.WriteString(mDoorRightName);
    s.WriteTag("entrance_end");
}

void cEntrance::Load(cSaveStream& s) {
    cItem::Load(s);
    uint8_t state = 0;
    int32_t time = 0;
    // State and time are read into locals first, so a stream that ends here leaves the door as it
    // was.
    if (!s.ReadTag("entrance_beg") || !s.ReadByte(state) || !s.ReadInt(time)) return;
    // An unknown state, such as 7, becomes closed; Update would otherwise fall into its default
    // branch.
    mDoorState = state <= kDoorClosing ? static_cast<int32_t>(state) : static_cast<int32_t>(kDoorClosed);
    mDoorTime = std::max(time, 0);
    s.ReadString(mDoorLeftName);
    s.ReadString(mDoorRightName);
    s.ReadTag("entrance_end");
}

void cEntrance::SaveLinks(cSaveStream& s) {
    cItem::SaveLinks(s);
    s.WriteTag("link_entrance_beg");
    // Arrivals come first, then departures, each after its count; LoadLinks has to read them in
    // the same order.
    for (const std::vector<cCustomer*>* list : {&mArrivals, &mDepartures}) {
        s.WriteInt(static_cast<int32_t>(list->size()));
        for (const cCustomer* customer : *list) cWorld::WriteObjectRef(s, customer);
    }
    s.WriteTag("link_entrance_end");
}

void cEntrance::LoadLinks(cSaveStream& s) {
    cItem::LoadLinks(s);
    if (!s.ReadTag("link_entrance_beg")) return;
    for (std::vector<cCustomer*>* list : {&mArrivals, &mDepartures}) {
        list->clear();
        int32_t count = 0;
        if (!s.ReadInt(count) || count < 0 || count > kMaxSavedCustomers) return;
        for (int32_t i = 0; i < count; ++i) {
            cObject* object = mWorld != nullptr ? mWorld->ReadObjectRef(s) : nullptr;
            // A reference to anything but a customer is dropped rather than kept as a hole.
            if (cCustomer* customer = AsCustomer(object)) list->push_back(customer);
        }
    }
    // The current customer is not in the stream. Update chooses again from the fronts of the
    // restored lists once the door is open.
    mCurrent = nullptr;
    s.ReadTag("link_entrance_end");
}
