/*
 * Moves a character with a queue of way points and a state machine that refills it. Setting a
 * target only marks the route for planning; the next WalkStep that finds the queue empty runs
 * AdvanceRoute, which leaves the owner, crosses the floor or enters the target's slot. WalkStep
 * applies the front way point's drawing settings, sets the velocity toward it and drops it on
 * arrival. AdvanceRoute reads the route state to tell which leg has just been used up. Save and
 * Load carry the walk itself, SaveLinks and LoadLinks the slots and the target.
 */
#include "game/actors/cCharacter.h"

#include <cmath>
#include <cstring>

#include "game/anim/cItemSlot.h"
#include "game/proto/cProtoDatabase.h"
#include "game/save/cSaveStream.h"
#include "game/world/cWorld.h"

namespace {

float SquaredDistance(const Vector2& a, const Vector2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Copies the bits instead of converting the number, so fractions survive an integer field of the
// save: 0.5 is stored as 1056964608 and BitsFloat turns it back into exactly 0.5.
int32_t FloatBits(float value) {
    int32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

cCharacter::cCharacter() = default;
cCharacter::~cCharacter() = default;

// The slot's offset is relative to the owner; with a null owner it is taken as a world position.
// Without a slot or a character nothing changes.
void cItemSlot::PlaceCharacter(const cItemSlot* slot, cObject* owner, cObject* character) {
    if (slot == nullptr || character == nullptr) return;
    const Vector2 base = owner != nullptr ? owner->GetPosition() : Vector2();
    character->SetPosition(Vector2(base.x + slot->x, base.y + slot->y));
    character->SetFlipX(slot->flipX != 0);
    character->SetLevel(slot->level);
    character->SetNoOwnerDraw(slot->noDraw != 0);
    character->SetSelectLevel(slot->selectLevel);
}

// Only records the wish; the planning waits for AdvanceRoute. Way points still queued from an
// earlier walk are not cleared here, so they are walked to their end first.
void cCharacter::SetTargetObject(cObject* object, cItemSlot* slot) {
    mTarget = object;
    mTargetSlot = slot;
    mRouteState = kRoutePlan;
    mRouteResult = kRouteResultNone;
}

// Clearing the target object matters: PlanRoute and RouteToTarget look at mTarget first and use
// the bare point only when it is null.
void cCharacter::SetTargetPoint(const Vector2& point) {
    mTarget = nullptr;
    mTargetSlot = nullptr;
    mTargetPoint = point;
    mRouteState = kRoutePlan;
    mRouteResult = kRouteResultNone;
}

// More than a lookup, as it replaces the current target. When the object has no slot of that name,
// the walk goes to the object itself and null is returned.
cItemSlot* cCharacter::GetObjectLinkPoint(cObject* object, const std::string& slotName) {
    cItemSlot* slot = object != nullptr ? object->GetLinkPoint(slotName) : nullptr;
    SetTargetObject(object, slot);
    return slot;
}

bool cCharacter::IsNear(const Vector2& point) const {
    // The radius is compared with the squared distance, so a radius of 0.5 accepts points up to
    // about 0.7 away.
    return SquaredDistance(GetPosition(), point) < mArriveRadius;
}

bool cCharacter::WalkStep() {
    // The second test below sees whether AdvanceRoute queued a new leg. If not, the character
    // stands still, and mWalking makes sure OnWalkStop runs once and not on each idle tick.
    if (mWayPoints.empty()) AdvanceRoute();
    if (mWayPoints.empty()) {
        if (mWalking != 0) {
            mWalking = 0;
            mVelocity = Vector2();
            OnWalkStop();
        }
        return false;
    }
    if (mWalking == 0) {
        mWalking = 1;
        OnWalkStart();
    }
    WayPoint& w = mWayPoints.front();
    // The settings of a way point take effect when the character starts toward it, not on arrival.
    // The flag limits this to once per way point and is saved with it.
    if ((w.flags & kWayPointApplied) == 0) {
        w.flags |= kWayPointApplied;
        const WayPoint applied = w;  // SetLevel may call back into an override
        SetLevel(applied.level);
        SetNoOwnerDraw(applied.noDraw != 0);
        mBehindWindow = applied.window;
    }
    // The front is fetched anew rather than through w, because a callback from SetLevel may have
    // changed the list and left that reference dangling.
    const WayPoint& goal = mWayPoints.front();
    const Vector2 position = GetPosition();
    const Vector2 d(goal.x - position.x, goal.y - position.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A full step is taken while the goal is farther than one step; otherwise the velocity is the
    // rest of the way, so the character lands on the goal without overshooting. With speed 2 and a
    // goal at (6, 8) from here, the length is 10 and the velocity (1.2, 1.6).
    if (mSpeed < length) {
        const float inverse = length == 0.0f ? 0.0001f : 1.0f / length;
        mVelocity = Vector2(d.x * mSpeed * inverse, d.y * mSpeed * inverse);
    } else {
        mVelocity = d;
    }
    // Measured from the position before this tick's velocity is added. Dropping the last way point
    // still returns true, so the next leg or the end of the route is handled by the following
    // call.
    if (SquaredDistance(position, Vector2(goal.x, goal.y)) < mArriveRadius) {
        mWayPoints.erase(mWayPoints.begin());
    }
    return true;
}

// The checks run in order and fall through on purpose: a step that queues nothing leaves a later
// state behind, which a check further down picks up in the same call. A failed plan, for example,
// reaches OnRouteDone at once.
void cCharacter::AdvanceRoute() {
    if (!mWayPoints.empty()) return;
    if (mRouteState == kRoutePlan && PlanRoute()) return;
    if (mRouteState == kRouteLeavingOwner) {
        LeaveOwner();
        // CancelRoute leaves this result when called during the leaving leg; the character is
        // already out of its owner here and simply goes no further.
        if (mRouteResult == kRouteResultStop) {
            mRouteState = kRouteDone;
        } else if (RouteToTarget()) {
            return;
        }
    }
    if (mRouteState == kRouteWalking) {
        // The floor leg is used up. Only a target with a slot takes the character as its child; a
        // bare point or an object without a slot ends the route where it stands.
        if (mTarget != nullptr && mTargetSlot != nullptr) {
            mTarget->AddChild(this);
            mCurrentSlot = mTargetSlot;
            OnEnterOwner(mTarget);
            if (EnterTargetPath()) return;
        } else {
            mRouteState = kRouteDone;
        }
    }
    if (mRouteState == kRouteEnteringTarget) {
        // The way points may end beside the slot's own position, so the character is set into the
        // slot exactly once they are used up.
        cItemSlot::PlaceCharacter(mCurrentSlot, GetOwner(), this);
        mRouteState = kRouteDone;
    }
    if (mRouteState == kRouteDone) {
        // The hook still sees kRouteDone and the route result. The state becomes idle after it,
        // whatever the hook left there, which keeps a finished route from reporting again on the
        // next tick.
        OnRouteDone();
        mRouteState = kRouteIdle;
    }
}

void cCharacter::LeaveOwner() {
    cObject* owner = GetOwner();
    // The hook runs before anything is cleared, so an override can still read the current slot and
    // the owner, which may be null.
    OnLeaveOwner(owner);
    mCurrentSlot = nullptr;
    if (owner != nullptr) owner->RemoveChild(this);
}

// Returns true when a leg was started. On false the state is kRouteDone, with the reason in
// mRouteResult where there is one, and AdvanceRoute goes on to finish the route.
bool cCharacter::PlanRoute() {
    if (mTarget != nullptr) {
        if (mTarget == GetOwner()) {
            if (mTargetSlot == mCurrentSlot) {
                mRouteState = kRouteDone;
                mRouteResult = kRouteResultAlreadyThere;
                return false;
            }
            // Another slot of the same owner needs no leaving and no path finding; the character
            // goes straight along the new slot's way points.
            mCurrentSlot = mTargetSlot;
            return EnterTargetPath();
        }
    } else if (IsNear(mTargetPoint) && GetOwner() == nullptr) {
        mRouteState = kRouteDone;
        mRouteResult = kRouteResultAlreadyThere;
        return false;
    }
    // Only a slot with way points has a path out. Otherwise the character drops out of its owner
    // on the spot, and this happens before the route is searched, so it stays outside even if no
    // route is found.
    if (mCurrentSlot != nullptr && !mCurrentSlot->wayPoints.empty() && GetOwner() != nullptr) {
        return LeaveOwnerPath();
    }
    if (GetOwner() != nullptr) LeaveOwner();
    return RouteToTarget();
}

bool cCharacter::RouteToTarget() {
    if (mTarget != nullptr) {
        // The floor leg ends at the slot's first way point, where EnterTargetPath takes over, or
        // at the slot itself if it has none. An object at (100, 50) with a first way point of (10,
        // -5) gives (110, 45).
        Vector2 point = mTarget->GetPosition();
        if (mTargetSlot != nullptr) {
            if (!mTargetSlot->wayPoints.empty()) {
                point.x += mTargetSlot->wayPoints.front().x;
                point.y += mTargetSlot->wayPoints.front().y;
            } else {
                point.x += mTargetSlot->x;
                point.y += mTargetSlot->y;
            }
        }
        mTargetPoint = point;
    }
    cWorld* world = GetWorld();
    if (world == nullptr || !world->GetPathFinder().FindPath(GetPosition(), mTargetPoint)) {
        mRouteResult = kRouteResultNoRoute;
        mRouteState = kRouteDone;
        return false;
    }
    const std::vector<Vector2>& route = world->GetPathFinder().GetRoute();
    // The path finder hands out the route from goal to start, hence the reverse walk. These way
    // points keep the default level and flags, so crossing the floor also ends standing behind a
    // window.
    for (auto it = route.rbegin(); it != route.rend(); ++it) {
        WayPoint point;
        point.x = it->x;
        point.y = it->y;
        mWayPoints.push_back(point);
    }
    if (!mWayPoints.empty()) {
        // The last point of the route is replaced by the exact target, so that the walk does not
        // end at the path finder's approximation of it.
        mWayPoints.back().x = mTargetPoint.x;
        mWayPoints.back().y = mTargetPoint.y;
    }
    mRouteState = kRouteWalking;
    return true;
}

WayPoint cCharacter::SlotWayPoint(const Vector2& ownerPosition, size_t index,
                                  const cItemSlot& slot) const {
    const cLinkPoint& p = slot.wayPoints[index];
    WayPoint w;
    w.x = ownerPosition.x + p.x;
    w.y = ownerPosition.y + p.y;
    w.level = p.level;
    w.window = p.window;
    // Behind a window the owner must not draw the character, whatever the link point says;
    // DrawBehindWindowTree does it instead.
    w.noDraw = p.window != 0 ? 1 : p.noDraw;
    w.flags = kWayPointFromSlot;
    return w;
}

// PlanRoute has checked that there is an owner and a current slot with at least one way point; all
// of these are used here without a test.
bool cCharacter::LeaveOwnerPath() {
    cObject* owner = GetOwner();
    const cItemSlot& slot = *mCurrentSlot;
    const Vector2 base = owner->GetPosition();
    const cLinkPoint& last = slot.wayPoints.back();
    // The character jumps from its place in the slot to the inner end of the path and walks
    // outward from there.
    SetPosition(Vector2(base.x + last.x, base.y + last.y));
    SetLevel(last.level);
    SetNoOwnerDraw(last.noDraw != 0);
    if (slot.wayPoints.size() == 1) {
        LeaveOwner();
        return RouteToTarget();
    }
    // Queued from last to first: three way points are walked as 2, 1, 0. The unsigned counter is
    // tested before it is lowered, so the loop ends after index 0.
    for (size_t i = slot.wayPoints.size(); i-- > 0;) mWayPoints.push_back(SlotWayPoint(base, i, slot));
    mRouteState = kRouteLeavingOwner;
    return true;
}

bool cCharacter::EnterTargetPath() {
    if (mCurrentSlot != nullptr && mCurrentSlot->wayPoints.size() >= 2) {
        const cObject* owner = GetOwner();
        const Vector2 base = owner != nullptr ? owner->GetPosition() : Vector2();
        // Way point 0 is skipped because the floor leg already ended on it.
        for (size_t i = 1; i < mCurrentSlot->wayPoints.size(); ++i) {
            mWayPoints.push_back(SlotWayPoint(base, i, *mCurrentSlot));
        }
        const WayPoint first = mWayPoints.front();
        SetLevel(first.level);
        SetNoOwnerDraw(first.noDraw != 0);
        mRouteState = kRouteEnteringTarget;
        return true;
    }
    // With fewer than two way points there is nothing to walk, so the character is placed directly
    // and false tells the caller that no leg was queued.
    if (mCurrentSlot != nullptr) cItemSlot::PlaceCharacter(mCurrentSlot, GetOwner(), this);
    mRouteState = kRouteDone;
    return false;
}

void cCharacter::WalkNamedPath(cObject* object, const std::string* slotName, float fraction) {
    mWayPoints.clear();
    mRouteState = kRouteIdle;
    mRouteResult = kRouteResultStop;
    mCurrentSlot = (slotName != nullptr && object != nullptr) ? object->GetLinkPoint(*slotName) : nullptr;
    cItemSlot* slot = mCurrentSlot;
    if (slot != nullptr) {
        if (fraction >= 1.0f || slot->wayPoints.size() < 2) {
            cItemSlot::PlaceCharacter(slot, object, this);
        } else {
            mTargetSlot = slot;
            const Vector2 base = object->GetPosition();
            const std::vector<cLinkPoint>& points = slot->wayPoints;
            std::vector<float> lengths;
            float total = 0.0f;
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                const float dx = points[i + 1].x - points[i].x;
                const float dy = points[i + 1].y - points[i].y;
                lengths.push_back(std::sqrt(dx * dx + dy * dy));
                total += lengths.back();
            }
            // The distance to cover is used up segment by segment. With segments of 30 and 10 and
            // a fraction of 0.8, 32 of 40 are covered: the first segment takes 30, and the
            // remaining 2 put the character at 0.2 of the second.
            float d = fraction * total;
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                const float s = lengths[i];
                // The tolerance keeps a rounding leftover from stepping past a segment's end,
                // which on the last segment would leave the character unplaced.
                if (d - s > 0.01f) {
                    d -= s;
                    continue;
                }
                // A segment of no length (two equal way points) puts the character on it.
                const float t = s > 0.0f ? d / s : 0.0f;
                const cLinkPoint& a = points[i];
                const cLinkPoint& b = points[i + 1];
                SetPosition(Vector2(base.x + a.x + (b.x - a.x) * t, base.y + a.y + (b.y - a.y) * t));
                SetLevel(b.level);
                SetNoOwnerDraw(b.noDraw != 0);
                // Only the way points ahead are queued. The entering state then makes AdvanceRoute
                // place the character in mCurrentSlot at the end of the path.
                for (size_t j = i + 1; j < points.size(); ++j) mWayPoints.push_back(SlotWayPoint(base, j, *slot));
                mRouteState = kRouteEnteringTarget;
                break;
            }
        }
    }
    if (object != nullptr) object->AddChild(this);
}

void cCharacter::CancelRoute() {
    if (mRouteState == kRouteIdle) return;
    // Stopping halfway along a slot's path would strand the character inside the object, so these
    // legs are walked out. After leaving, the route ends there; after entering, the character
    // still takes its slot.
    if (mRouteState == kRouteLeavingOwner || mRouteState == kRouteEnteringTarget) {
        mRouteResult = kRouteResultStop;
        return;
    }
    mWayPoints.clear();
    // Done rather than idle, so that the next WalkStep still calls OnRouteDone.
    mRouteState = kRouteDone;
    mRouteResult = kRouteResultStop;
}

// Unlike CancelRoute this goes straight to idle, and neither OnLeaveOwner nor OnRouteDone is
// called. A character that was walking gets its OnWalkStop from the next WalkStep.
void cCharacter::LeaveAndStop() {
    if (GetOwner() != nullptr) GetOwner()->RemoveChild(this);
    mCurrentSlot = nullptr;
    mTargetSlot = nullptr;
    mTarget = nullptr;
    mRouteState = kRouteIdle;
    mRouteResult = kRouteResultNone;
    mWayPoints.clear();
}

void cCharacter::DrawTree(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    // This pass and DrawBehindWindowTree test the same mark in opposite ways, so a character is
    // drawn by one of them and not by both.
    if (mBehindWindow != 0) return;
    cObject::DrawTree(g, colours, mode);
}

void cCharacter::DrawBehindWindowTree(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    if (mBehindWindow != 0) DrawSubtree(g, colours, mode);
}

int DirectionOfVector(const Vector2& v) {
    constexpr float kPi = 3.14159265358979f;
    // Negating y turns the screen's downward axis up, and the quarter turn makes up the zero
    // angle; adding a full turn keeps the value positive. Left, (-1, 0), comes to a quarter turn,
    // and 8 times a quarter is direction 2.
    float a = std::fmod(std::atan2(-v.y, v.x) - kPi / 2.0f + 2.0f * kPi, 2.0f * kPi);
    if (a < 0.0f) a += 2.0f * kPi;
    const long d = std::lround(a * 8.0f / (2.0f * kPi));
    // Angles just short of a full turn round to 8, which must wrap to 0, up.
    return static_cast<int>(((d % 8) + 8) % 8);
}

void cCharacter::Save(cSaveStream& s) {
    cObject::Save(s);
    s.WriteTag("char_beg");
    s.WriteInt(mReserved);
    // Target and way point positions lose their fraction here, 10.7 becoming 10, while velocity,
    // radius and speed are kept bit for bit.
    s.WriteInt(static_cast<int32_t>(mTargetPoint.x));
    s.WriteInt(static_cast<int32_t>(mTargetPoint.y));
    s.WriteByte(static_cast<uint8_t>(mRouteState));
    s.WriteByte(static_cast<uint8_t>(mRouteResult));
    s.WriteInt(static_cast<int32_t>(mWayPoints.size()));
    for (const WayPoint& w : mWayPoints) {
        s.WriteTag("way_point_beg");
        s.WriteInt(static_cast<int32_t>(w.x));
        s.WriteInt(static_cast<int32_t>(w.y));
        s.WriteInt(w.level);
        s.WriteByte(w.window);
        s.WriteByte(w.noDraw);
        s.WriteByte(w.flags);
        s.WriteTag("way_point_end");
    }
    s.WriteInt(FloatBits(mVelocity.x));
    s.WriteInt(FloatBits(mVelocity.y));
    s.WriteInt(FloatBits(mArriveRadius));
    s.WriteInt(FloatBits(mSpeed));
    s.WriteByte(mWalking);
    s.WriteByte(mBehindWindow);
    s.WriteTag("char_end");
}

// Reads the fields in exactly the order Save writes them. On a failed read it returns at once, and
// the fields not reached keep the values they had.
void cCharacter::Load(cSaveStream& s) {
    cObject::Load(s);
    int32_t x = 0, y = 0, count = 0;
    uint8_t state = 0, result = 0;
    if (!s.ReadTag("char_beg") || !s.ReadInt(mReserved) || !s.ReadInt(x) || !s.ReadInt(y) ||
        !s.ReadByte(state) || !s.ReadByte(result) || !s.ReadInt(count)) {
        return;
    }
    mTargetPoint = Vector2(static_cast<float>(x), static_cast<float>(y));
    // Values beyond the last enumerator fall back to idle or none, so the state machine does not
    // get a state it has no branch for.
    mRouteState = state <= kRouteDone ? static_cast<int32_t>(state) : static_cast<int32_t>(kRouteIdle);
    mRouteResult = result <= kRouteResultStop ? static_cast<int32_t>(result) : static_cast<int32_t>(kRouteResultNone);
    mWayPoints.clear();
    // The list grows by one per way point really read, so a wrong count reserves no memory up
    // front, and a negative one gives an empty list.
    for (int32_t i = 0; i < count; ++i) {
        WayPoint w;
        int32_t wx = 0, wy = 0;
        if (!s.ReadTag("way_point_beg") || !s.ReadInt(wx) || !s.ReadInt(wy) || !s.ReadInt(w.level) ||
            !s.ReadByte(w.window) || !s.ReadByte(w.noDraw) || !s.ReadByte(w.flags) ||
            !s.ReadTag("way_point_end")) {
            return;  // a short or damaged stream ends the list where it fails
        }
        w.x = static_cast<float>(wx);
        w.y = static_cast<float>(wy);
        mWayPoints.push_back(w);
    }
    int32_t vx = 0, vy = 0, radius = 0, speed = 0;
    if (!s.ReadInt(vx) || !s.ReadInt(vy) || !s.ReadInt(radius) || !s.ReadInt(speed) ||
        !s.ReadByte(mWalking) || !s.ReadByte(mBehindWindow)) {
        return;
    }
    mVelocity = Vector2(BitsFloat(vx), BitsFloat(vy));
    mArriveRadius = BitsFloat(radius);
    mSpeed = BitsFloat(speed);
    s.ReadTag("char_end");
}

void cCharacter::SaveLinks(cSaveStream& s) {
    cObject::SaveLinks(s);
    s.WriteTag("link_char_beg");
    cProtoDatabase::WriteLinkPointRef(s, mTargetSlot);
    cProtoDatabase::WriteLinkPointRef(s, mCurrentSlot);
    cWorld::WriteObjectRef(s, mTarget);
    s.WriteTag("link_char_end");
}

void cCharacter::LoadLinks(cSaveStream& s) {
    cObject::LoadLinks(s);
    const cProtoDatabase* database = GetProtoDatabase();
    if (!s.ReadTag("link_char_beg") || database == nullptr) return;
    // The order must match SaveLinks: target slot, current slot, then the target object.
    mTargetSlot = database->ReadLinkPointRef(s);
    mCurrentSlot = database->ReadLinkPointRef(s);
    mTarget = GetWorld() != nullptr ? GetWorld()->ReadObjectRef(s) : nullptr;
    s.ReadTag("link_char_end");
}
