// The object classes of the layout file by type code. Add a class here with its code from
// ObjectTypes.h; codes missing from the table (1, 2 and unknown ones) give a plain sObj.
#include "gui/layout/ObjectFactory.h"
#include "gui/layout/ObjectTypes.h"
#include "gui/objects/sObjBaloon.h"
#include "gui/objects/sObjButton.h"
#include "gui/objects/sObjCheck.h"
#include "gui/objects/sObjCloud.h"
#include "gui/objects/sObjEditBox.h"
#include "gui/objects/sObjEff.h"
#include "gui/objects/sObjGameSprite.h"
#include "gui/objects/sObjLeaf.h"
#include "gui/objects/sObjListbox.h"
#include "gui/objects/sObjMain.h"
#include "gui/objects/sObjProgress.h"
#include "gui/objects/sObjSky.h"
#include "gui/objects/sObjSlideBar.h"
#include "gui/objects/sObjSprite.h"
#include "gui/objects/sObjText.h"
#include "gui/objects/sObjWater.h"

namespace {

const ObjectTypeEntry kObjectTypes[] = {
    {kObjTypeMain, &ConstructObject<sObjMain>},
    {kObjTypeSprite, &ConstructObject<sObjSprite>},
    {kObjTypeButton, &ConstructObject<sObjButton>},
    {kObjTypeText, &ConstructObject<sObjText>},
    {kObjTypeProgress, &ConstructObject<sObjProgress>},
    {kObjTypeGameSprite, &ConstructObject<sObjGameSprite>},
    {kObjTypeEditBox, &ConstructObject<sObjEditBox>},
    {kObjTypeWater, &ConstructObject<sObjWater>},
    {kObjTypeListbox, &ConstructObject<sObjListbox>},
    {kObjTypeCheck, &ConstructObject<sObjCheck>},
    {kObjTypeSlideBar, &ConstructObject<sObjSlideBar>},
    {kObjTypeCloud, &ConstructObject<sObjCloud>},
    {kObjTypeLeaf, &ConstructObject<sObjLeaf>},
    {kObjTypeEff, &ConstructObject<sObjEff>},
    {kObjTypeBaloon, &ConstructObject<sObjBaloon>},
    {kObjTypeSky, &ConstructObject<sObjSky>},
};

}  // namespace

std::span<const ObjectTypeEntry> ObjectTypeTable() { return kObjectTypes; }
