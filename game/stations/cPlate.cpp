// The plate: its picture from the prototype and the dish drawn over it.
#include "game/stations/cPlate.h"

#include "game/proto/cProtoDatabase.h"
#include "game/save/cSaveStream.h"
#include "game/stations/StationDraw.h"

void cPlate::Init() {
    cItem::Init();
    mPlateProto = dynamic_cast<cPlateProto*>(GetProto());
    // A plate without its prototype shows nothing rather than failing.
    if (mPlateProto != nullptr) {
        mSprite.SetAnimSet(&mPlateProto->plate, 1);
        mSprite.Play(0, true, false, true, true, 0);
    }
}

void cPlate::Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    cObject::Draw(g, colours, mode);
    if (mDish < 0 || IsHidden()) return;
    const cProtoDatabase* database = GetProtoDatabase();
    MemoryImage* dish = database != nullptr ? database->GetDish(mDish).image : nullptr;
    if (dish == nullptr) return;
    // The menu gives no offset for a dish: it sits on the plate's centre point.
    station_draw::DrawCentred(g, dish, mPosition, 1.0f, colours, 0);
    if (HasFlag(kFlagHighlight)) {
        RgbaColor grey[4];
        station_draw::FourColours(grey, RgbaColor(140, 140, 140, 255));
        station_draw::DrawCentred(g, dish, mPosition, 1.0f, grey, 5);
    }
}

void cPlate::Save(cSaveStream& s) {
    cItem::Save(s);
    s.WriteInt(mDish);
}

void cPlate::Load(cSaveStream& s) {
    cItem::Load(s);
    s.ReadInt(mDish);
    if (mDish < -1 || mDish >= kMenuDishCount) mDish = -1;
}

void cPlate::SaveLinks(cSaveStream& s) {
    cItem::SaveLinks(s);
    cProtoDatabase::WriteLinkPointRef(s, mSlot);
}

void cPlate::LoadLinks(cSaveStream& s) {
    cItem::LoadLinks(s);
    const cProtoDatabase* database = GetProtoDatabase();
    if (database != nullptr) {
        mSlot = database->ReadLinkPointRef(s);
    } else {
        std::string ignored;
        if (s.ReadString(ignored) && !ignored.empty()) s.ReadString(ignored);
        mSlot = nullptr;
    }
}
