#pragma once
// Type codes of world objects (the layer files' "type" names) and the object flag bits.
// Thread rule: constants, any thread.
#include <cstdint>
#include <string>

enum ObjectTypeCode : uint8_t {
    kObjBase = 0,
    kObjWaiter = 1,
    kObjCustomer = 2,
    kObjItem = 3,
    kObjTable = 4,
    kObjEntrance = 5,
    kObjKitchen = 6,
    kObjPlate = 7,
    kObjCook = 8,
    kObjDummy = 9,
    kObjCharge = 10,
};

// The type code of a layer file's "type" text: exact, case-sensitive; anything else is 0.
ObjectTypeCode ObjectTypeFromName(const std::string& name);

enum ObjectFlags : uint32_t {
    kFlagFlipX = 0x1,
    kFlagHidden = 0x2,
    kFlagPlaceBound = 0x4,
    kFlagLinked = 0x8,
    kFlagCanSelect = 0x10,
    kFlagHighlight = 0x40,
    kFlagAlive = 0x80,
    kFlagNoOwnerDraw = 0x100,
    kFlagNoOwnerFind = 0x200,
    kFlagDimmed = 0x400,
};
