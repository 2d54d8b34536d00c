/*
 * Creates a world object from its type code by searching a table that pairs codes with creating
 * functions. One template makes those functions, giving the different classes a common signature
 * that the table can hold.
 */
#include "game/world/WorldObjectFactory.h"

#include <new>

#include "game/actors/cEntrance.h"
#include "game/actors/cWaiter.h"
#include "game/stations/cChargeItem.h"
#include "game/stations/cCook.h"
#include "game/stations/cPlate.h"
#include "game/stations/cSimpleItems.h"
#include "game/stations/cTable.h"
#include "game/world/cObject.h"

namespace {

template <typename T>
cObject* Make() {
    // A failed allocation gives null instead of throwing, so the caller must be ready for null.
    return new (std::nothrow) T();
}

struct WorldObjectType {
    uint8_t code;
    cObject* (*create)();
};

// The customer (2) joins when the customers do.
const WorldObjectType kTypes[] = {
    {kObjWaiter, &Make<cWaiter>},
    {kObjItem, &Make<cItem>},         {kObjTable, &Make<cTable>}, {kObjEntrance, &Make<cEntrance>},
    {kObjKitchen, &Make<cKitchen>},   {kObjPlate, &Make<cPlate>}, {kObjCook, &Make<cCook>},
    {kObjDummy, &Make<cDummyItem>},   {kObjCharge, &Make<cChargeItem>},
};

}  // namespace

cObject* ConstructWorldObject(uint8_t typeCode) {
    for (const WorldObjectType& type : kTypes) {
        if (type.code == typeCode) return type.create();
    }
    return new (std::nothrow) cObject();
}
