#pragma once
// The base of every object of a restaurant world: identity, position, drawing level, sprite,
// owner/children tree, flags, and the service and charge protocols that customers, tables,
// stations, the waiter and the cooks give meaning to. The base implements the life cycle,
// drawing, picking and the tree; every protocol operation has a neutral default.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/RgbaColor.h"
#include "game/anim/cAnimDef.h"
#include "game/anim/cSprite.h"
#include "game/world/ObjectTypes.h"
#include "gui/math/Vector2.h"

class Graphics;
class cGameAction;
class cItemSlot;
class cSaveStream;
class cUpgrade;
class cWorld;

// Leftover kinds run 0..19; this value means none.
inline constexpr int32_t kNoLeftover = 20;

class cObject {
public:
    cObject();
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;
    virtual ~cObject();

    // Life cycle.
    virtual void SetWorld(cWorld* world);
    virtual void Init();
    virtual void ResolveLinks();
    // Leaves the owner and releases every child.
    virtual void Detach();
    virtual void LoadFromIni(const std::string& file, const std::string& section);
    // The world's top-level drawing of this object and the children it draws.
    virtual void DrawTree(Graphics* g, const RgbaColor colours[4], int32_t mode);
    virtual void Update();
    // Drops pointers to objects whose Alive flag was cleared in this update.
    virtual void PruneDeadLinks();
    virtual void DrawBehindWindowTree(Graphics* g, const RgbaColor colours[4], int32_t mode);
    virtual void SetAnimationFromIni(const std::string& file, const std::string& section);
    virtual void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode);
    virtual void SetHighlight(bool on);
    virtual void SetFlipX(bool on);
    virtual void SetPosition(const Vector2& point);
    virtual bool HitTest(const Vector2& worldPoint, int32_t tolerance, const Vector2& probeSize);
    // Inserts before the first child of greater level (equal levels keep insertion order).
    virtual void AddChild(cObject* child);
    virtual bool RemoveChild(cObject* child);
    virtual cItemSlot* GetLinkPoint(const std::string& slotName);
    virtual Vector2 GetPosition() const;

    // Service protocol.
    virtual cGameAction* GetWish();
    virtual void OnWishQueued(int32_t queueNumber, bool flag);
    virtual void OnWishCancelled(bool reason);
    virtual void OnServiceStarted();
    virtual void SetQueueIndex(int32_t index);
    virtual bool IsQueuedForWaiter();
    virtual void ClearWish();
    virtual void CompleteWish();
    virtual void OnWaiterArrived();
    virtual bool ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t reward);
    virtual bool IsWaitingForWaiter();
    virtual bool IsCancellable();
    virtual bool CanBeServed();
    virtual bool IsDirectWish();
    virtual bool HasFinishedWish();
    virtual void FinishWish();

    // Charge protocol.
    virtual void ReservePortion();
    virtual void UnreservePortion();
    virtual bool CanReservePortion();
    virtual void TakePortion();
    virtual void AddPortion();
    virtual void StartRecharge();
    virtual int32_t GetCharge();
    virtual int32_t GetMaxCharge();
    virtual bool IsFull();
    virtual bool IsEmpty();
    virtual bool HasSparePortion();
    virtual bool CanAddPortion();
    virtual bool CanRecharge();

    // Service protocol, continued.
    virtual int32_t PeekLeftover();
    virtual void TakeLeftover(int32_t kind);
    virtual void ReactAngry();
    virtual void TickWishTimer();
    virtual int32_t GetMood();

    // Save game (nothing in the running game calls these).
    virtual void Save(cSaveStream& stream);
    virtual void Load(cSaveStream& stream);
    virtual void SaveLinks(cSaveStream& stream);
    virtual void LoadLinks(cSaveStream& stream);
    virtual void SetSoundsActive(bool on);

    // Re-inserts the object among its owner's children for the new level.
    void SetLevel(int32_t level);
    void SetNoOwnerDraw(bool on);
    // Passes down to every child that is not flagged NoOwnerFind.
    void SetVisible(bool visible);
    void SetDimmed(bool on);
    cObject* FindChildOfType(uint8_t typeCode) const;
    void SetUpgrade(cUpgrade* upgrade) { mUpgrade = upgrade; }
    // Blocks the cells under the sprite polygon when PlaceBound, not Hidden and drawable.
    void BlockPathGrid();
    void UpdateSortKey();
    Vector2 ComputeSortPoint() const;
    // Children in order; each drawn before this object unless its level is greater.
    void DrawSubtree(Graphics* g, const RgbaColor colours[4], int32_t mode);

    // Accessors.
    int32_t GetId() const { return mId; }
    void SetId(int32_t id) { mId = id; }
    uint8_t GetTypeCode() const { return mTypeCode; }
    void SetTypeCode(uint8_t typeCode) { mTypeCode = typeCode; }
    const std::string& GetSubType() const { return mSubType; }
    void SetSubType(const std::string& subType) { mSubType = subType; }
    const std::string& GetIniPath() const { return mIniPath; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    int32_t GetLevel() const { return mLevel; }
    int32_t GetDrawMode() const { return mDrawMode; }
    const Vector2& GetSortOffset() const { return mSortOffset; }
    void SetSortOffset(const Vector2& offset) { mSortOffset = offset; }
    uint32_t GetFlags() const { return mFlags; }
    bool HasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    bool IsAlive() const { return HasFlag(kFlagAlive); }
    // Clears Alive: the world deletes the object after the update.
    void Kill() { SetFlag(kFlagAlive, false); }
    bool IsHidden() const { return HasFlag(kFlagHidden); }
    int32_t GetSortKey() const { return mSortKey; }
    int32_t GetHighlightTime() const { return mHighlightTime; }
    cWorld* GetWorld() const { return mWorld; }
    cObject* GetOwner() const { return mOwner; }
    const std::vector<cObject*>& GetChildren() const { return mChildren; }
    const Vector2* GetSelectionPolygon() const { return mSelectionPolygon; }
    const std::string& GetGroup() const { return mGroup; }
    int32_t GetSelectLevel() const { return mSelectLevel; }
    void SetSelectLevel(int32_t level) { mSelectLevel = level; }
    int32_t GetRating() const { return mRating; }
    cUpgrade* GetUpgrade() const { return mUpgrade; }
    cSprite& GetSprite() { return mSprite; }
    const cSprite& GetSprite() const { return mSprite; }
    cAnimDef& GetAnimDef() { return mAnimDef; }

protected:
    int32_t mId = 0;
    uint8_t mTypeCode = 0;
    std::string mSubType;
    std::string mIniPath;
    Vector2 mPosition;
    int32_t mLevel = 0;
    Vector2 mSortOffset;
    int32_t mDrawMode = 0;
    cSprite mSprite;
    cAnimDef mAnimDef;
    std::string mName;
    uint32_t mFlags = kFlagAlive;
    int32_t mSortKey = 0;
    int32_t mHighlightTime = 0;
    cWorld* mWorld = nullptr;
    cObject* mOwner = nullptr;
    Vector2 mSelectionPolygon[4];
    std::string mGroup;
    std::vector<cObject*> mChildren;
    int32_t mSelectLevel = 0;
    int32_t mRating = 0;
    cUpgrade* mUpgrade = nullptr;
};
