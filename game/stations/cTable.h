#pragma once
// A table where one customer or a pair sits: its chairs and decoration, the plates on it
// (food, trash, money), what lies at each place, the group's food order and the wishes that
// belong to the table (order, take-back, bill, cleaning).
// Course of a visit: 0 free -> 1 order taken -> 2 bill due -> 3 bill raised -> 4 to be
// cleaned -> 5 cleaning raised -> 0. A group that leaves angry goes straight to 4.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <string>
#include <utility>

#include "game/stations/cWantItem.h"

class cCustomer;
class cCustomerProto;
class cItemSlot;
class cPlate;
class cTableProto;

// Places: 0 and 1 the customers' places, 2 the middle of the table.
inline constexpr int32_t kTablePlaces = 3;
inline constexpr int32_t kTableSeats = 2;
inline constexpr int32_t kLeftoverKinds = 20;

enum TableState : int32_t {
    kTableFree = 0,
    kTableOrdered = 1,
    kTableBillDue = 2,
    kTableBillRaised = 3,
    kTableToClean = 4,
    kTableCleanRaised = 5,
};

class cTable : public cWantItem {
public:
    void Init() override;
    void Update() override;
    void CompleteWish() override;
    // In tableState 1 the service goes to both seated customers (first and second grade); the
    // value (the dish) is kept in every case. False when a customer refused it.
    bool ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t reward) override;
    int32_t PeekLeftover() override;
    void TakeLeftover(int32_t kind) override;
    void ReactAngry() override;
    // 1 when both customers are happy with the table, -1 when either is not, else 0; a missing
    // customer counts as 1.
    int32_t GetMood() override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;

    // The customers among the slot occupants, in slot order; either may be null.
    std::pair<cCustomer*, cCustomer*> FindSeatedCustomers() const;
    // The group orders: the food wish is raised (with a fresh tip) and the table is in state 1.
    void TakeOrder(cGameAction* foodAction);
    // The group pays: the bill is due, with the kinds of the payers and the money plate.
    void TakeBill(cCustomer* customer, bool lastGroup);
    // One more object of the carry kind at the place, with its plate for the kinds that have
    // one.
    void PutLeftover(int32_t kind, int32_t place);
    // One object less (never below none); food also takes its plates.
    void RemoveLeftover(int32_t kind, int32_t place);
    // A plate of the prototype on the slot "plate<place>" (replacing the plates there); null
    // when the table has no such slot or the plate cannot be made.
    cPlate* PutPlate(const std::string& protoName, int32_t place);
    // A plate of the prototype, named objectName, on the named slot, replacing the plates that
    // sit there; null when the slot or the plate is missing.
    cPlate* PutPlateOnSlot(const std::string& protoName, const std::string& slotName, const std::string& objectName);
    void RemovePlateAt(int32_t place);
    void RemovePlatesAtSlot(const cItemSlot* slot);
    cPlate* FindPlateByName(const std::string& protoName) const;
    void RemoveAllPlates();
    // The customers left angry: no bill, straight to the cleaning.
    void SetState4() { mTableState = kTableToClean; }
    // The first leftover kind 0..19 at the place; 20 when none is (or the place is unknown).
    int32_t FirstLeftoverAt(int32_t place) const;
    int32_t GetLeftover(int32_t place, int32_t kind) const;

    int32_t GetTableState() const { return mTableState; }
    int32_t GetDish() const { return mDish; }
    bool IsLastGroup() const { return mLastGroup; }
    cCustomerProto* GetPayerProto(int32_t index) const;
    cTableProto* GetTableProto() const { return mTableProto; }

protected:
    void SpawnDecoration(const std::string& slotName, int32_t anim);

    cTableProto* mTableProto = nullptr;
    int32_t mSpare = 0;
    int32_t mTableState = kTableFree;
    int32_t mDish = -1;
    bool mLastGroup = false;
    uint8_t mLeftovers[kTablePlaces][kLeftoverKinds] = {};
    cCustomerProto* mPayerProto[kTableSeats] = {};
};
