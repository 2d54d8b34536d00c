#pragma once
// A station holding portions the customers borrow or consume (books, notebooks, phones,
// fruits). Customers reserve portions, the waiter takes them; when not full the station asks
// the waiter for a recharge and then fills up over time. Reservations are kept per holder (the
// customer whose wish reserved), so a holder's release after its portion was taken changes
// nothing. Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <vector>

#include "game/stations/cWantItem.h"
#include "gui/tables/sSoundTable.h"

enum ChargeIcon : int32_t { kChargeIconBook = 0, kChargeIconNotebook = 1, kChargeIconPhone = 2, kChargeIconCells = 3 };

class cChargeItem : public cWantItem {
public:
    cChargeItem();
    ~cChargeItem() override;

    void Init() override;
    void LoadFromIni(const std::string& file, const std::string& section) override;
    void Update() override;
    void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    // Reservations of holders that are gone are released.
    void PruneDeadLinks() override;

    // Reservation by a holder (the customer whose wish reserves): at most one per holder (null
    // holders are counted one by one); a release for a holder without one releases nothing.
    void ReservePortion(cObject* holder);
    void UnreservePortion(cObject* holder);
    // A portion leaves the station with the holder's reservation; without a holder, the
    // oldest reservation goes.
    void TakePortion(cObject* holder);
    bool HoldsReservation(const cObject* holder) const;

    // The protocol without a holder.
    void ReservePortion() override { ReservePortion(nullptr); }
    void UnreservePortion() override { UnreservePortion(nullptr); }
    void TakePortion() override { TakePortion(nullptr); }
    bool CanReservePortion() override;
    void AddPortion() override;
    void StartRecharge() override;
    int32_t GetCharge() override { return mCharge; }
    int32_t GetMaxCharge() override;
    bool IsFull() override;
    bool IsEmpty() override;
    bool HasSparePortion() override;
    bool CanAddPortion() override;
    bool CanRecharge() override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SetSoundsActive(bool on) override;

    int32_t GetPortionSize() const;
    int32_t GetPortions() const { return mPortions; }
    int32_t GetReserved() const { return mReserved; }
    bool IsRecharging() const { return mRecharging; }
    int32_t GetChargeAtStart() const { return mChargeAtStart; }
    int32_t GetChargeIcon() const { return mChargeIcon; }
    // Portions drawn full: charge / portion size (none for a portion size of 0).
    int32_t FullPortionCount() const;

protected:
    void DrawPortions(Graphics* g, const RgbaColor colours[4], int32_t mode);
    void DrawRechargeBar(Graphics* g);
    void ReleaseReservationAt(size_t index);

    int32_t mCharge = 0;
    int32_t mPortions = 1;
    int32_t mReserved = 0;
    bool mRecharging = false;
    int32_t mChargeAtStart = 0;
    int32_t mChargeIcon = kChargeIconCells;
    sSoundChannel mLoopSound;
    // One entry per reservation, oldest first; null for an anonymous one.
    std::vector<cObject*> mHolders;
    bool mReportedNoAction = false;
};
