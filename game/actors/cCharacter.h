#pragma once
// The walking world object: the base of the waiter and of every customer. A walk to a target
// is planned as up to three legs: leaving the current owner along its slot's way points (in
// reverse), an A* route over the world's grid to the target's entry point, and entering the
// target along the target slot's way points. Way points switch the drawing level, whether the
// owner draws the character and whether it stands behind a window. The character never moves
// itself: WalkStep works out a velocity that the subclass's update adds to the position.
// Thread rule: main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/cObject.h"

class cItemSlot;

enum RouteState : int32_t {
    kRouteIdle = 0,
    kRoutePlan = 1,
    kRouteLeavingOwner = 2,
    kRouteWalking = 3,
    kRouteEnteringTarget = 4,
    kRouteDone = 5,
};

enum RouteResult : int32_t {
    kRouteResultNone = 0,
    kRouteResultNoRoute = 1,
    kRouteResultAlreadyThere = 2,
    kRouteResultStop = 3,
};

// WayPoint::flags
enum : uint8_t { kWayPointFromSlot = 1, kWayPointApplied = 2 };

struct WayPoint {
    float x = 0.0f;
    float y = 0.0f;
    int32_t level = 0;
    uint8_t window = 0;
    uint8_t noDraw = 0;
    uint8_t flags = 0;
};

class cCharacter : public cObject {
public:
    cCharacter();
    ~cCharacter() override;

    void DrawTree(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    void DrawBehindWindowTree(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;

    // One tick of walking; true while walking.
    virtual bool WalkStep();
    virtual void OnWalkStart() {}
    virtual void OnWalkStop() {}
    virtual void OnLeaveOwner(cObject* owner) { (void)owner; }
    virtual void OnEnterOwner(cObject* owner) { (void)owner; }
    virtual void OnRouteDone() {}

    // Starts a walk to an object's slot (or to the object itself without a slot).
    void SetTargetObject(cObject* object, cItemSlot* slot);
    void SetTargetPoint(const Vector2& point);
    // The object's slot of that name, and a walk to it.
    cItemSlot* GetObjectLinkPoint(cObject* object, const std::string& slotName);
    // True when the squared distance to the point is below the arrival radius.
    bool IsNear(const Vector2& point) const;
    // Puts the character part-way (fraction of the path's length) along the named slot path
    // of the object, walking on toward its end; a character at the end is placed in the slot.
    // Without a name the character is only added to the object.
    void WalkNamedPath(cObject* object, const std::string* slotName, float fraction);
    // Ends the route: at once, or after the current leaving or entering leg.
    void CancelRoute();
    // Leaves the owner and forgets the route.
    void LeaveAndStop();

    RouteState GetRouteState() const { return static_cast<RouteState>(mRouteState); }
    RouteResult GetRouteResult() const { return static_cast<RouteResult>(mRouteResult); }
    const std::vector<WayPoint>& GetWayPoints() const { return mWayPoints; }
    const Vector2& GetVelocity() const { return mVelocity; }
    const Vector2& GetTargetPoint() const { return mTargetPoint; }
    cObject* GetTarget() const { return mTarget; }
    cItemSlot* GetTargetSlot() const { return mTargetSlot; }
    cItemSlot* GetCurrentSlot() const { return mCurrentSlot; }
    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }
    float GetArriveRadius() const { return mArriveRadius; }
    void SetArriveRadius(float radius) { mArriveRadius = radius; }
    bool IsWalking() const { return mWalking != 0; }
    bool IsBehindWindow() const { return mBehindWindow != 0; }

protected:
    // Runs the route's state machine while the walk list is empty.
    void AdvanceRoute();
    bool PlanRoute();
    bool RouteToTarget();
    bool LeaveOwnerPath();
    bool EnterTargetPath();
    // Leaves the owner (OnLeaveOwner first) and clears the current slot.
    void LeaveOwner();
    // A slot way point as a walk-list entry, relative to the owner's position.
    WayPoint SlotWayPoint(const Vector2& ownerPosition, size_t index, const cItemSlot& slot) const;

    int32_t mReserved = 0;
    cObject* mTarget = nullptr;
    Vector2 mTargetPoint;
    int32_t mRouteState = kRouteIdle;
    int32_t mRouteResult = kRouteResultNone;
    cItemSlot* mTargetSlot = nullptr;
    cItemSlot* mCurrentSlot = nullptr;
    std::vector<WayPoint> mWayPoints;
    Vector2 mVelocity;
    float mArriveRadius = 0.5f;
    float mSpeed = 0.5f;
    uint8_t mWalking = 0;
    uint8_t mBehindWindow = 0;
};

// 0 up, 1 up-left, 2 left, 3 down-left, 4 down, 5 down-right, 6 right, 7 up-right (y grows
// downward); a zero vector gives 6.
int DirectionOfVector(const Vector2& v);
