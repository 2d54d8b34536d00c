/*
 * Turns a type name into its code by its place in a list, so the names must keep the order of the
 * codes: "table" at index 4 gives kObjTable.
 */
#include "game/world/ObjectTypes.h"

ObjectTypeCode ObjectTypeFromName(const std::string& name) {
    static const char* const kNames[] = {"base",    "waiter", "customer", "item",  "table", "entrance",
                                         "kitchen", "plate",  "cook",     "dummy", "charge"};
    for (int i = 0; i < 11; ++i) {
        if (name == kNames[i]) return static_cast<ObjectTypeCode>(i);
    }
    return kObjBase;
}
