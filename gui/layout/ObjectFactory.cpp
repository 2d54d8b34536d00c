/*
 * Runs the constructor of the first table entry whose code matches.
 */
#include "gui/layout/ObjectFactory.h"

#include "gui/objects/sObj.h"

sObj* CreateObjectOfType(uint32_t typeCode) {
    sObj* object = nullptr;
    for (const ObjectTypeEntry& entry : ObjectTypeTable()) {
        if (entry.typeCode == typeCode) {
            object = entry.create();
            break;
        }
    }
    if (object == nullptr) object = new sObj();
    // The fallback object also keeps the unknown code in place of sObj's default of 1.
    object->SetTypeCode(typeCode);
    return object;
}
