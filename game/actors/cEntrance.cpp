#include "game/actors/cEntrance.h"

#include "gui/data/IniRead.h"

void cEntrance::LoadFromIni(const std::string& file, const std::string& section) {
    cItem::LoadFromIni(file, section);
    mDoorLeftName = IniReadString(file, section, "door_left");
    mDoorRightName = IniReadString(file, section, "door_right");
}
