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

    // Plates for the waiter (dish 0..5). A request asks for a dish for an object (a table).
    virtual void AddPlateRequest(cObject* object, int32_t dish) { (void)object, (void)dish; }
    virtual void RemovePlateRequest(cObject* object, int32_t dish) { (void)object, (void)dish; }
    // Plates of the dish on the counter that nobody has claimed or asked for.
    virtual int32_t ReadyCount(int32_t dish) const { return (void)dish, 0; }
    virtual void ClaimDish(int32_t dish) { (void)dish; }
    // The dish leaves the counter and the object's request for it is dropped.
    virtual void TakeDish(cObject* object, int32_t dish) { (void)object, (void)dish; }

    int32_t GetProduct() const { return mProduct; }
    const Vector2& GetPlateOffset() const { return mPlateOffset; }

protected:
    int32_t mProduct = 4;
    Vector2 mPlateOffset;
};
