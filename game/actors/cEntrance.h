#pragma once
// The restaurant's entrance with its sliding doors. The doors and the customer queues come
// with the entrance; for now it is an item that names its two door leaves.
// Thread rule: main thread only.
#include <string>

#include "game/stations/cItem.h"

class cEntrance : public cItem {
public:
    void LoadFromIni(const std::string& file, const std::string& section) override;

    const std::string& GetDoorLeftName() const { return mDoorLeftName; }
    const std::string& GetDoorRightName() const { return mDoorRightName; }

protected:
    std::string mDoorLeftName;
    std::string mDoorRightName;
};
