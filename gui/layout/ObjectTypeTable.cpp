// The object classes of the layout file by type code. Add a class here with its code from
// ObjectTypes.h; codes missing from the table (1, 2 and unknown ones) give a plain sObj.
#include "gui/layout/ObjectFactory.h"
#include "gui/layout/ObjectTypes.h"
#include "gui/objects/sObjMain.h"

namespace {

const ObjectTypeEntry kObjectTypes[] = {
    {kObjTypeMain, &ConstructObject<sObjMain>},
};

}  // namespace

std::span<const ObjectTypeEntry> ObjectTypeTable() { return kObjectTypes; }
