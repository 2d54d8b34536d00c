#pragma once
// The restaurant's entrance: a list of customers waiting outside to come in, a list of
// customers waiting inside to leave, and two sliding door leaves (separate world objects found
// by name) that open while either list holds someone. One customer at a time may pass, those
// leaving first; a customer sees that it is the current one, walks through and pops itself
// from its list. The customers walk the entrance's slots ("enter", "exit", "way2enter0", ...).
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/stations/cItem.h"

class cCustomer;
class cEntranceProto;

enum DoorState : int32_t { kDoorClosed = 0, kDoorOpening = 1, kDoorOpen = 2, kDoorClosing = 3 };

class cEntrance : public cItem {
public:
    cEntrance();

    // The item's keys, then the door leaves' names "door_left" and "door_right".
    void LoadFromIni(const std::string& file, const std::string& section) override;
    void Init() override;
    // Finds the door leaves by name and remembers where they stand closed.
    void ResolveLinks() override;
    // Opens, lets through and closes, one 10 ms tick.
    void Update() override;
    // Customers that died leave both lists.
    void PruneDeadLinks() override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;

    void PushArrival(cCustomer* customer);
    void PushDeparture(cCustomer* customer);
    // Remove the first customer of the list and clear the current customer.
    void PopArrival();
    void PopDeparture();
    // True while at most one customer waits outside; with two or more, only for the partner
    // of the last one (a pair comes in together).
    bool CanAccept(const cCustomer* customer) const;
    // Slides the leaves apart by moveDelta x doorTime / moveTime.
    void MoveDoors();

    // The customer allowed to pass now, or null.
    cCustomer* GetCurrent() const { return mCurrent; }
    const std::vector<cCustomer*>& GetArrivals() const { return mArrivals; }
    const std::vector<cCustomer*>& GetDepartures() const { return mDepartures; }
    int32_t GetDoorState() const { return mDoorState; }
    int32_t GetDoorTime() const { return mDoorTime; }
    cObject* GetLeftDoor() const { return mLeftDoor; }
    cObject* GetRightDoor() const { return mRightDoor; }
    const std::string& GetDoorLeftName() const { return mDoorLeftName; }
    const std::string& GetDoorRightName() const { return mDoorRightName; }
    cEntranceProto* GetEntranceProto() const { return mEntranceProto; }

protected:
    int32_t mDoorState = kDoorClosed;
    int32_t mDoorTime = 0;
    cObject* mLeftDoor = nullptr;
    cObject* mRightDoor = nullptr;
    Vector2 mLeftDoorHome;
    Vector2 mRightDoorHome;
    cEntranceProto* mEntranceProto = nullptr;
    cCustomer* mCurrent = nullptr;
    std::vector<cCustomer*> mArrivals;
    std::vector<cCustomer*> mDepartures;
    std::string mDoorLeftName;
    std::string mDoorRightName;
};

// The object as a customer, or null.
cCustomer* AsCustomer(cObject* object);
