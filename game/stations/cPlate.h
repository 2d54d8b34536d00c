#pragma once
// A plate standing on a table, showing a dish. Its drawing of the dish comes with the plates;
// for now it shows its prototype's plate picture. Thread rule: main thread only.
#include <cstdint>

#include "game/stations/cItem.h"

class cPlate : public cItem {
public:
    void Init() override;

    int32_t GetDish() const { return mDish; }
    void SetDish(int32_t dish) { mDish = dish; }

protected:
    int32_t mDish = -1;
};
