// World object base: construction, tree, flags, loading, links, moves and the neutral protocol.
#include "game/world/cObject.h"

#include <algorithm>
#include <cmath>

#include "game/world/cTileMap.h"
#include "game/world/cWorld.h"
#include "gui/data/IniRead.h"

cObject::cObject() = default;

// Detaching both ways leaves neither the owner nor a child with a pointer to this object. Children
// are not deleted; they only lose their owner.
cObject::~cObject() {
    cObject::Detach();
    mAnimDef.ReleaseImage();
}

void cObject::SetWorld(cWorld* world) { mWorld = world; }

void cObject::Init() {}

// The object named by the group must already be in the world when this runs, or the owner stays
// unset. An object that has an owner keeps it.
void cObject::ResolveLinks() {
    if (mOwner == nullptr && !mGroup.empty() && mWorld != nullptr) {
        cObject* owner = mWorld->FindObjectByName(mGroup);
        // An object never becomes its own owner (a "group" naming itself).
        if (owner != nullptr && owner != this) owner->AddChild(this);
    }
    // LoadFromIni sets only the flag; the sprite itself is flipped here.
    if (HasFlag(kFlagFlipX)) mSprite.SetFlipX(true);
    // An offset of (0, 0) counts as not given and is replaced by the centre of the sprite's
    // polygon.
    if (mSortOffset.x == 0.0f && mSortOffset.y == 0.0f) mSortOffset = ComputeSortPoint();
    // From now on SetPosition also refreshes the sort key, which relies on the offset settled
    // above.
    SetFlag(kFlagLinked, true);
}

// RemoveChild shortens mChildren, so the loop takes the front child until none is left instead of
// walking a list that changes.
void cObject::Detach() {
    if (mOwner != nullptr) mOwner->RemoveChild(this);
    while (!mChildren.empty()) RemoveChild(mChildren.front());
}

void cObject::LoadFromIni(const std::string& file, const std::string& section) {
    mIniPath = file;
    mName = section;
    mSubType = IniReadString(file, section, "sub_type");
    // The file's x is shifted on loading, so an x of 1000 becomes 300; y is taken as it stands.
    mPosition.x = IniReadFloat(file, section, "x") - 700.0f;
    mPosition.y = IniReadFloat(file, section, "y");
    SetAnimationFromIni(file, section);
    mLevel = IniReadInt(file, section, "level");
    mDrawMode = IniReadInt(file, section, "draw_mode");
    mGroup = IniReadString(file, section, "group");
    mSelectLevel = IniReadInt(file, section, "select_level");
    mRating = IniReadInt(file, section, "rating");
    static const struct {
        const char* key;
        uint32_t flag;
    } kFlagKeys[] = {{"flip_x", kFlagFlipX},       {"place_bound", kFlagPlaceBound},
                     {"can_select", kFlagCanSelect}, {"no_owner_draw", kFlagNoOwnerDraw},
                     {"hide", kFlagHidden},         {"no_owner_find", kFlagNoOwnerFind}};
    for (const auto& entry : kFlagKeys) {
        // Bits are only added: a key that reads 0 does not clear a flag set earlier.
        if (IniReadInt(file, section, entry.key) != 0) mFlags |= entry.flag;
    }
    mSortOffset.x = IniReadFloat(file, section, "sort_x");
    mSortOffset.y = IniReadFloat(file, section, "sort_y");
    static const char* const kPolygonKeys[4][2] = {
        {"slx0", "sly0"}, {"slx1", "sly1"}, {"slx2", "sly2"}, {"slx3", "sly3"}};
    for (int i = 0; i < 4; ++i) {
        mSelectionPolygon[i].x = IniReadFloat(file, section, kPolygonKeys[i][0]);
        mSelectionPolygon[i].y = IniReadFloat(file, section, kPolygonKeys[i][1]);
    }
}

void cObject::SetAnimationFromIni(const std::string& file, const std::string& section) {
    // Released first, so that a repeated call does not load over an image the definition still
    // holds.
    mAnimDef.ReleaseImage();
    mAnimDef.LoadFromIni(file, section);
    mSprite.SetAnimSet(&mAnimDef, 1);
    mSprite.Play(0, true, false, true, true, 0);
}

void cObject::Update() {
    if (!mSprite.HasDef()) return;
    mSprite.Step();
    // The clock wraps after 200 updates, going from 1990 to 0. It runs whether or not the object
    // is highlighted, but stands still without an animation.
    mHighlightTime = (mHighlightTime + 10) % 2000;
}

void cObject::PruneDeadLinks() {}

void cObject::DrawBehindWindowTree(Graphics*, const RgbaColor[4], int32_t) {}

void cObject::SetHighlight(bool on) {
    SetFlag(kFlagHighlight, on);
    // Reaches the whole subtree, including children with kFlagNoOwnerFind, which SetVisible and
    // SetDimmed pass over.
    for (cObject* child : mChildren) child->SetHighlight(on);
}

void cObject::SetFlipX(bool on) {
    SetFlag(kFlagFlipX, on);
    mSprite.SetFlipX(on);
    // Children take the same flip but stay where they are; their positions are not mirrored about
    // the owner.
    for (cObject* child : mChildren) child->SetFlipX(on);
}

void cObject::SetPosition(const Vector2& point) {
    // Children move by the same step and so keep their distance: when the owner goes from (100,
    // 50) to (130, 50), a child at (110, 40) goes to (140, 40). Their own SetPosition carries the
    // step further down.
    const Vector2 delta(point.x - mPosition.x, point.y - mPosition.y);
    mPosition = point;
    // A copy: a child's move may not change this list, but an override might.
    const std::vector<cObject*> children = mChildren;
    for (cObject* child : children) {
        const Vector2 at = child->GetPosition();
        child->SetPosition(Vector2(at.x + delta.x, at.y + delta.y));
    }
    if (HasFlag(kFlagLinked)) UpdateSortKey();
}

// The base object is never hit, even when a selection polygon was loaded.
bool cObject::HitTest(const Vector2&, int32_t, const Vector2&) { return false; }

void cObject::AddChild(cObject* child) {
    if (child == nullptr || child == this) return;
    // Leaving the old owner first keeps each object in one child list only. Adding a child to its
    // present owner again moves it behind the others of its level.
    if (child->mOwner != nullptr) child->mOwner->RemoveChild(child);
    // The list stays sorted by level, with equal levels in order of arrival: a child of level 1
    // added to levels 0, 1, 1, 3 goes just before the 3.
    auto at = std::find_if(mChildren.begin(), mChildren.end(),
                           [&](const cObject* other) { return other->mLevel > child->mLevel; });
    mChildren.insert(at, child);
    child->mOwner = this;
}

bool cObject::RemoveChild(cObject* child) {
    auto at = std::find(mChildren.begin(), mChildren.end(), child);
    // An object that is not a child here keeps its owner pointer, so a wrong call cannot cut it
    // off from its real owner.
    if (at == mChildren.end()) return false;
    mChildren.erase(at);
    child->mOwner = nullptr;
    return true;
}

cItemSlot* cObject::GetLinkPoint(const std::string&) { return nullptr; }

Vector2 cObject::GetPosition() const { return mPosition; }

void cObject::SetLevel(int32_t level) {
    mLevel = level;
    // The list is sorted by level, so the object is taken out and inserted again at its new place.
    // The owner is remembered first because RemoveChild clears mOwner.
    cObject* owner = mOwner;
    if (owner != nullptr && owner->RemoveChild(this)) owner->AddChild(this);
}

void cObject::SetNoOwnerDraw(bool on) { SetFlag(kFlagNoOwnerDraw, on); }

void cObject::SetVisible(bool visible) {
    SetFlag(kFlagHidden, !visible);
    for (cObject* child : mChildren) {
        // A child with kFlagNoOwnerFind keeps its own visibility, and so does everything below it.
        if (!child->HasFlag(kFlagNoOwnerFind)) child->SetVisible(visible);
    }
}

void cObject::SetDimmed(bool on) {
    SetFlag(kFlagDimmed, on);
    for (cObject* child : mChildren) {
        if (!child->HasFlag(kFlagNoOwnerFind)) child->SetDimmed(on);
    }
}

// Looks at direct children only and gives the first match, which is the one of lowest level.
cObject* cObject::FindChildOfType(uint8_t typeCode) const {
    for (cObject* child : mChildren) {
        if (child->mTypeCode == typeCode) return child;
    }
    return nullptr;
}

void cObject::BlockPathGrid() {
    // An object that is hidden, not place-bound, without an animation or outside a world leaves
    // the tile map as it is.
    if (!HasFlag(kFlagPlaceBound) || HasFlag(kFlagHidden) || !mSprite.HasDef() || mWorld == nullptr) return;
    Vector2 polygon[5];
    mSprite.GetPolygon(polygon);
    mWorld->GetTileMap().BlockPolygon(mPosition, polygon, 5, 1);
}

// The key is the squared distance from the sort origin, which orders objects as the distance would
// without a square root. With origin (0, 2100), a sort point at (300, 1700) gives 300 * 300 + 400
// * 400 = 250000.
void cObject::UpdateSortKey() {
    const Vector2 origin = mWorld != nullptr ? mWorld->GetSortOrigin() : Vector2(0.0f, 2100.0f);
    const float dx = mPosition.x + mSortOffset.x - origin.x;
    const float dy = mPosition.y + mSortOffset.y - origin.y;
    // The limit tested below is the largest float under 2 to the power 31, so whatever passes it
    // fits an int32_t.
    const float squared = dx * dx + dy * dy;
    // Far beyond any map the key saturates instead of overflowing the conversion.
    mSortKey = squared >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(std::lrintf(squared));
}

Vector2 cObject::ComputeSortPoint() const {
    if (!mSprite.HasDef()) return Vector2();
    Vector2 p[5];
    mSprite.GetPolygon(p);
    Vector2 sum;
    int count = 0;
    // A point repeated by the next one (a four-cornered box closes with its last corner twice)
    // is left out of the sum as of the count: the centre stays the box's centre.
    for (int i = 0; i < 5; ++i) {
        // The wrap-around also compares the last point with the first. For (0,0), (100,0),
        // (100,60), (0,60), (0,60) the fourth point is skipped, and the sum (200, 120) over 4
        // gives (50, 30).
        if (p[i] == p[(i + 1) % 5]) continue;
        sum.x += p[i].x;
        sum.y += p[i].y;
        ++count;
    }
    // When all five points coincide each one is skipped, and this avoids dividing by zero.
    if (count == 0) return Vector2();
    return Vector2(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count));
}

// The neutral service and charge protocol.
cGameAction* cObject::GetWish() { return nullptr; }
void cObject::OnWishQueued(int32_t, bool) {}
void cObject::OnWishCancelled(bool) {}
void cObject::OnServiceStarted() {}
void cObject::SetQueueIndex(int32_t) {}
bool cObject::IsQueuedForWaiter() { return false; }
void cObject::ClearWish() {}
void cObject::CompleteWish() {}
void cObject::OnWaiterArrived() {}
// Reports success although nothing is done with the service.
bool cObject::ReceiveService(int32_t, int32_t, int32_t, int32_t) { return true; }
bool cObject::IsWaitingForWaiter() { return false; }
bool cObject::IsCancellable() { return false; }
bool cObject::CanBeServed() { return true; }
bool cObject::IsDirectWish() { return false; }
bool cObject::HasFinishedWish() { return false; }
void cObject::FinishWish() {}
void cObject::ReservePortion() {}
void cObject::UnreservePortion() {}
bool cObject::CanReservePortion() { return true; }
void cObject::TakePortion() {}
void cObject::AddPortion() {}
void cObject::StartRecharge() {}
int32_t cObject::GetCharge() { return 0; }
int32_t cObject::GetMaxCharge() { return 0; }
// The stock answers describe an object that never runs out: full, not empty and with a portion to
// spare, although both charge counts are 0. Callers should ask these methods and not compare the
// counts.
bool cObject::IsFull() { return true; }
bool cObject::IsEmpty() { return false; }
bool cObject::HasSparePortion() { return true; }
// Agrees with IsFull: a full object takes no further portion.
bool cObject::CanAddPortion() { return false; }
bool cObject::CanRecharge() { return true; }
// The special value stands for no leftover, so TakeLeftover has nothing to do.
int32_t cObject::PeekLeftover() { return kNoLeftover; }
void cObject::TakeLeftover(int32_t) {}
void cObject::ReactAngry() {}
void cObject::TickWishTimer() {}
int32_t cObject::GetMood() { return 0; }
void cObject::SetSoundsActive(bool) {}
