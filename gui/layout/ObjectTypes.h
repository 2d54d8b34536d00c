/*
 * Names the record codes that ObjectTypeTable.cpp pairs with constructors; the values must stay
 * equal to the codes stored in layout files.
 */
#pragma once
// Type codes of the layout records.
#include <cstdint>

enum ObjectTypeCode : uint32_t {
    kObjTypeMain = 0,
    kObjTypeSprite = 3,
    kObjTypeButton = 4,
    kObjTypeText = 5,
    kObjTypeProgress = 6,
    kObjTypeGameSprite = 7,
    kObjTypeEditBox = 8,
    kObjTypeWater = 9,
    kObjTypeListbox = 10,
    kObjTypeCheck = 11,
    kObjTypeSlideBar = 12,
    kObjTypeCloud = 13,
    kObjTypeLeaf = 14,
    kObjTypeEff = 15,
    kObjTypeBaloon = 16,
    kObjTypeSky = 17,
};
