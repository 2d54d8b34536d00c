/*
 * Turns sections of an INI file into a slot and the way points attached to it. The slot loader
 * copies the plain fields, then calls the point loader with the prefixes way0, way1 and so on
 * until one fails, and last derives the kind from the slot's name.
 */
#include "game/anim/cItemSlot.h"

#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"

bool cLinkPoint::LoadFromIni(const std::string& file, const std::string& section,
                             const std::string& prefix) {
    // Read into a local first, so a failed read leaves the point's fields untouched.
    float value = 0.0f;
    // IniGetFloat reports a failure with true.
    if (IniGetFloat(file, section, prefix + "_x", value)) return false;
    x = value;
    y = IniReadFloat(file, section, prefix + "_y");
    level = IniReadInt(file, section, prefix + "_level");
    window = static_cast<uint8_t>(IniReadInt(file, section, prefix + "_window"));
    noDraw = static_cast<uint8_t>(IniReadInt(file, section, prefix + "_no_draw"));
    valid = 1;
    return true;
}

SlotKind SlotKindOfName(const std::string& name) {
    struct Prefix {
        const char* text;
        SlotKind kind;
    };
    static constexpr Prefix kPrefixes[] = {
        {"foot", kSlotFoot}, {"customer", kSlotCustomer}, {"waiter", kSlotWaiter}, {"walk", kSlotWalk}};
    for (const Prefix& p : kPrefixes) {
        // A search limited to position 0 matches only at the start: "waiter2" gives kSlotWaiter,
        // while "my_waiter" falls through to kSlotNone.
        if (name.rfind(p.text, 0) == 0) return p.kind;
    }
    return kSlotNone;
}

void cItemSlot::LoadFromIni(const std::string& file, const std::string& section,
                            const std::string& slotName, int32_t slotIndex) {
    index = slotIndex;
    name = slotName;
    x = IniReadFloat(file, section, "x");
    y = IniReadFloat(file, section, "y");
    flipX = IniReadInt(file, section, "flip_x");
    level = IniReadInt(file, section, "level");
    selectLevel = IniReadInt(file, section, "select_level");
    noDraw = IniReadInt(file, section, "no_draw");
    // Emptied first, so a second load replaces the points instead of adding to them.
    wayPoints.clear();
    for (int n = 0; n < kMaxWayPoints; ++n) {
        cLinkPoint point;
        // A gap ends the list: with way0, way1 and way3 present, way3 is not read.
        if (!point.LoadFromIni(file, section, "way" + std::to_string(n))) break;
        wayPoints.push_back(point);
    }
    kind = SlotKindOfName(slotName);
}
