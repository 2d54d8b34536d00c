#pragma once
// A table with its seats. The seating and wish behaviour comes with the tables; what the
// customers already ask of a table is here: the leftovers per seat and the state word.
// Thread rule: main thread only.
#include <cstdint>

#include "game/stations/cWantItem.h"

inline constexpr int32_t kTableSeats = 2;
inline constexpr int32_t kLeftoverKinds = 20;

class cTable : public cWantItem {
public:
    // The first leftover kind 0..19 set at the seat; 20 when none is (or the seat is unknown).
    int32_t FirstLeftoverAt(int32_t seat) const;
    void SetLeftover(int32_t seat, int32_t kind, bool on);
    void SetState4() { mTableState = 4; }
    int32_t GetTableState() const { return mTableState; }
    // The dish of the last food service (the ordered dish), -1 before any.
    int32_t GetDish() const { return mDish; }

protected:
    uint8_t mLeftovers[kTableSeats][kLeftoverKinds] = {};
    int32_t mTableState = 0;
    int32_t mDish = -1;
};
