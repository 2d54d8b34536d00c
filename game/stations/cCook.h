#pragma once
// The cook behind the kitchen counter. The cooking comes with the cooks; for now the cook
// reads his keys and plays his idle animation from the database's cook prototype.
// Thread rule: main thread only.
#include <cstdint>

#include "game/stations/cItem.h"

class cCook : public cItem {
public:
    cCook();

    void LoadFromIni(const std::string& file, const std::string& section) override;
    void Init() override;
    // The prototype database, whose first part is the cook prototype.
    cGenericProto* GetProto() override;

    int32_t GetProduct() const { return mProduct; }
    const Vector2& GetPlateOffset() const { return mPlateOffset; }

protected:
    int32_t mProduct = 4;
    Vector2 mPlateOffset;
};
