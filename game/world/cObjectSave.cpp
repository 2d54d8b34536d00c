// World object base: the save-game records of an object and of its links.
#include <bit>

#include "game/save/cSaveStream.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"

namespace {

// Floats travel as their raw 32 bits, so a value comes back exactly, with no rounding from a
// conversion.
int32_t FloatBits(float value) { return std::bit_cast<int32_t>(value); }
float BitsFloat(int32_t bits) { return std::bit_cast<float>(bits); }

}  // namespace

// Field order is the format: Load reads the same sequence, so a field added here must be added
// there at the same place. Load begins at mId, so the opening tag and the type code have to be
// consumed before it is called.
void cObject::Save(cSaveStream& s) {
    s.WriteTag("object_beg");
    s.WriteInt(mTypeCode);
    s.WriteInt(mId);
    s.WriteString(mSubType);
    s.WriteInt(FloatBits(mPosition.x));
    s.WriteInt(FloatBits(mPosition.y));
    s.WriteInt(mLevel);
    s.WriteInt(FloatBits(mSortOffset.x));
    s.WriteInt(FloatBits(mSortOffset.y));
    s.WriteByte(static_cast<uint8_t>(mDrawMode));
    s.WriteString(mName);
    s.WriteInt(static_cast<int32_t>(mFlags));
    s.WriteInt(mSortKey);
    s.WriteInt(mHighlightTime);
    for (const Vector2& p : mSelectionPolygon) {
        s.WriteInt(FloatBits(p.x));
        s.WriteInt(FloatBits(p.y));
    }
    s.WriteString(mGroup);
    s.WriteInt(mSelectLevel);
    s.WriteInt(mRating);
    s.WriteString(mIniPath);
    s.WriteTag("object_end");
}

void cObject::Load(cSaveStream& s) {
    int32_t value = 0;
    uint8_t byte = 0;
    s.ReadInt(mId);
    s.ReadString(mSubType);
    s.ReadInt(value), mPosition.x = BitsFloat(value);
    s.ReadInt(value), mPosition.y = BitsFloat(value);
    s.ReadInt(mLevel);
    s.ReadInt(value), mSortOffset.x = BitsFloat(value);
    s.ReadInt(value), mSortOffset.y = BitsFloat(value);
    s.ReadByte(byte), mDrawMode = byte;
    s.ReadString(mName);
    s.ReadInt(value), mFlags = static_cast<uint32_t>(value);
    s.ReadInt(mSortKey);
    s.ReadInt(mHighlightTime);
    for (Vector2& p : mSelectionPolygon) {
        s.ReadInt(value), p.x = BitsFloat(value);
        s.ReadInt(value), p.y = BitsFloat(value);
    }
    s.ReadString(mGroup);
    s.ReadInt(mSelectLevel);
    s.ReadInt(mRating);
    s.ReadString(mIniPath);
    // The animation is looked up by the path and name just read, so a failed stream stops before
    // they are used.
    if (s.Failed()) return;
    SetAnimationFromIni(mIniPath, mName);
    s.ReadTag("object_end");
}

void cObject::SaveLinks(cSaveStream& s) {
    s.WriteTag("link_object_beg");
    cWorld::WriteObjectRef(s, mOwner);
    s.WriteInt(static_cast<int32_t>(mChildren.size()));
    for (cObject* child : mChildren) cWorld::WriteObjectRef(s, child);
    s.WriteTag("link_object_end");
}

// Needs the world set beforehand, since references are resolved through it.
void cObject::LoadLinks(cSaveStream& s) {
    if (!s.ReadTag("link_object_beg") || mWorld == nullptr) return;
    cObject* owner = mWorld->ReadObjectRef(s);
    if (owner != nullptr && owner != this) owner->AddChild(this);
    int32_t count = 0;
    if (!s.ReadInt(count) || count < 0) return;
    // Stops at the first failed read, whatever the count says.
    for (int32_t i = 0; i < count && !s.Failed(); ++i) {
        cObject* child = mWorld->ReadObjectRef(s);
        // A child already owned by this object is skipped, so it isn't listed twice; one held by
        // another owner is first taken out of that owner's list, so it does not stay in both.
        if (child != nullptr && child != this && child->mOwner != this) {
            if (child->mOwner != nullptr) child->mOwner->RemoveChild(child);
            mChildren.push_back(child);
            child->mOwner = this;
        }
    }
    s.ReadTag("link_object_end");
}
