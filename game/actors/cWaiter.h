#pragma once
// The waiter the player commands. The level hands him one task at a time (SetTask); he walks
// to the object, to a station or to the kitchen, takes and puts down what the wish carries,
// spends the wish's time at the object under a progress bar and reports the service through
// the object's service protocol. Without a task he plays idle animations, now and then a
// longer idle sequence. Only his right hand ever holds an item.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <string>

#include "game/actors/cCharacter.h"
#include "game/anim/cSprite.h"

class cGameAction;
class cWaiterProto;
struct WaiterAnimSet;

enum WaiterAction : int32_t {
    kWaiterMove = 0,
    kWaiterIdle0 = 1,
    kWaiterGet = 2,
    kWaiterPut = 3,
    kWaiterIdle1In = 4,
    kWaiterIdle1 = 5,
    kWaiterIdle2 = 6,
    kWaiterIdle3 = 7,
    kWaiterIdle4In = 8,
    kWaiterIdle4 = 9,
    kWaiterIdle5 = 10,
};

enum WaiterState : int32_t {
    kWaiterAtHome = 0,
    kWaiterIdle = 2,
    kWaiterWalkingToServe = 3,
    kWaiterServing = 4,
    kWaiterWalkingToCarry = 5,
    kWaiterTakingPortion = 6,
    kWaiterCarrying = 7,
    kWaiterPuttingDown = 8,
    kWaiterWalkingToStation = 12,
    kWaiterRecharging = 13,
    kWaiterWalkingToKitchen = 15,
    kWaiterTakingPlate = 17,
    kWaiterCarryingPlate = 18,
    kWaiterPuttingPlate = 19,
};

// A carried item: a kind 0..19 (20 = empty hand) and a value (a dish index, or -1).
struct WaiterHand {
    int32_t kind = 20;
    int32_t value = -1;
};

inline constexpr int32_t kEmptyHand = 20;
inline constexpr int32_t kCarryFood = 1;

class cWaiter : public cCharacter {
public:
    cWaiter();

    // The object keys, then "speed".
    void LoadFromIni(const std::string& file, const std::string& section) override;
    // Takes the prototype named by the sub type and shows the current animation.
    void Init() override;
    // Home is where the map put him.
    void ResolveLinks() override;
    void Update() override;
    void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    void PruneDeadLinks() override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;
    // One walking tick; while walking he faces the way he goes.
    bool WalkStep() override;

    // Starts serving the object's wish on the next update.
    virtual void SetTask(cObject* object, cGameAction* wish);
    // Drops the task of the object when it is his: a plate request he left at the cook goes,
    // his hands are emptied and he stops where he is.
    virtual void CancelTask(cObject* object);
    // Busy while he holds a task object.
    bool HasTask() const { return mTask != nullptr; }
    cObject* GetTaskObject() const { return mTask; }
    cGameAction* GetTaskWish() const { return mWish; }

    // Shows an animation: an action (WaiterAction), a facing direction 0..7, the hand flags.
    void PlayAnim(int32_t action, int32_t direction, int32_t leftBusy, int32_t rightBusy, bool loop,
                  bool backward = false, bool force = false);
    void PlayIdleAnim();
    void ChooseIdleAction();
    // Holds (kind, value) in the right hand when it is empty.
    void PickUpItem(int32_t kind, int32_t value);
    // Puts down what the right hand holds when it is of that kind (and value).
    void DropItemKind(int32_t kind);
    void PutDownItem(int32_t kind, int32_t value);
    void DropAllItems();
    // True when the current animation has something to draw.
    bool IsAnimValid() const;
    void DrawLayers(Graphics* g, const RgbaColor colours[4], int32_t mode);
    void DrawHeldItem(Graphics* g, const RgbaColor colours[4], int32_t mode);
    void DrawProgressBar(Graphics* g, int32_t time, int32_t total);

    int32_t GetState() const { return mState; }
    int32_t GetStateTime() const { return mStateTime; }
    int32_t GetAction() const { return mAction; }
    int32_t GetDirection() const { return mDirection; }
    int32_t GetDrawnDirection() const { return mDrawnDirection; }
    int32_t GetRightHandBusy() const { return mRightHandBusy; }
    const WaiterHand& GetHand(int32_t index) const { return mHands[index == 1 ? 1 : 0]; }
    const WaiterHand& GetRightHand() const { return mHands[1]; }
    int32_t GetDish() const { return mDish; }
    const Vector2& GetHome() const { return mHome; }
    bool IsIdleSequence() const { return mIdleSequence; }
    cWaiterProto* GetWaiterProto() const { return mProto; }
    const cSprite& GetHandSprite() const { return mHandSprite; }

protected:
    void StartTask();
    void FinishTask();
    void StandAt(cObject* task, int32_t state);
    void CompleteTask(cObject* task);
    void GoToTaskObject();
    void GoToCarryItem();
    void GoToStation();
    void GoToKitchen();
    void AtKitchen();
    void TakePlate();
    void CarryPlateToTable();
    // The station of a carry or charge wish: its item, or the task object.
    cObject* WishStation() const;
    // Targets the object at its first free waiter slot (or the object itself without one).
    void TargetWaiterSlot(cObject* object);
    // The set the drawn direction shows for the action (0 or 1), or null.
    const WaiterAnimSet* CurrentSet() const;
    // Removes the task from the level's queue (a finished one when finish is set).
    void RemoveTaskFromLevel(bool finish);

    int32_t mStateTime = 0;
    cSprite mHandSprite;
    int32_t mDirection = 4;
    int32_t mDrawnDirection = 4;
    int32_t mAction = kWaiterIdle0;
    int32_t mLeftHandBusy = 0;
    int32_t mRightHandBusy = 0;
    cWaiterProto* mProto = nullptr;
    int32_t mState = kWaiterAtHome;
    WaiterHand mHands[2];  // left, right
    Vector2 mHome;
    cObject* mTask = nullptr;
    cGameAction* mWish = nullptr;
    int32_t mDish = -1;
    cGameAction* mReturnWish = nullptr;
    bool mIdleSequence = false;
    // Whether the last animation step ended or wrapped a pass.
    bool mAnimEnded = false;
};
