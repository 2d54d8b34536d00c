// The plate's and the cook's set-up from their prototypes.
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cCook.h"
#include "game/stations/cPlate.h"
#include "gui/data/IniRead.h"

void cPlate::Init() {
    cItem::Init();
    // With a missing prototype, or one of another type, the sprite stays as cItem::Init left it.
    if (auto* proto = dynamic_cast<cPlateProto*>(GetProto())) {
        mSprite.SetAnimSet(&proto->plate, 1);
        mSprite.Play(0, true, false, true, true, 0);
    }
}

cCook::cCook() {
    SetFlag(kFlagCanSelect, true);
    mSelectLevel = 16;
}

void cCook::LoadFromIni(const std::string& file, const std::string& section) {
    cItem::LoadFromIni(file, section);
    mProduct = IniReadInt(file, section, "product");
    mPlateOffset = Vector2(float(IniReadInt(file, section, "plate_x")), float(IniReadInt(file, section, "plate_y")));
}

void cCook::Init() {
    cItem::Init();
    // Without a database the cook is still set up, but gets no animation.
    if (cProtoDatabase* database = GetProtoDatabase()) {
        mSprite.SetAnimSet(database->anims, 5);
        mSprite.Play(kCookIdle0, true, false, true, true, 0);
    }
}

// Replaces the lookup by sub type, so cItem::Init casts the database itself when it looks for the
// item prototype.
cGenericProto* cCook::GetProto() { return GetProtoDatabase(); }
