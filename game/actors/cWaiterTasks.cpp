// The waiter's task state machine: walking, serving, carrying, recharging and the kitchen.
#include "game/actors/cWaiter.h"

#include "game/level/cGame.h"
#include "game/level/cGameAction.h"
#include "game/proto/cItemProto.h"
#include "game/proto/cWaiterProto.h"
#include "game/stations/cChargeItem.h"
#include "game/stations/cCook.h"
#include "game/stations/cItem.h"
#include "game/stations/cSimpleItems.h"
#include "game/stations/cTable.h"

namespace {

constexpr int32_t kWishTypeAction = 0;
constexpr int32_t kWishTypeCarry = 1;
constexpr int32_t kWishTypeUse = 3;
constexpr int32_t kWishTypeFood = 4;
constexpr int32_t kWishTypeCharge = 5;
constexpr int32_t kWishKindBill = 8;
// Dish indices run from 0 to 5; GoToKitchen refuses anything else.
constexpr int32_t kDishCount = 6;

cCook* LevelCook() { return gCurrentGame != nullptr ? gCurrentGame->cook : nullptr; }

// The first waiter slot of the item that no object occupies.
cItemSlot* FirstFreeWaiterSlot(cObject* object) {
    // An object that is not a cItem has no slots and yields null, and TargetWaiterSlot then
    // targets the object itself.
    cItem* item = dynamic_cast<cItem*>(object);
    return item != nullptr ? item->FindFreeSlot(kSlotWaiter) : nullptr;
}

}  // namespace

// Reads mTask, so it has to run before FinishTask or CancelTask clears it; afterwards it would do
// nothing.
void cWaiter::RemoveTaskFromLevel(bool finish) {
    if (gCurrentGame != nullptr && mTask != nullptr) gCurrentGame->RemoveWaiterTask(mTask, 0, finish);
}

// Walking, the check for emptiness, taking the portion and recharging all ask here, so they agree
// on one object. It needs mWish and mTask and must be called before the task is cleared.
cObject* cWaiter::WishStation() const {
    if (mWish != nullptr && mWish->item != nullptr) return mWish->item;
    return mTask;
}

void cWaiter::TargetWaiterSlot(cObject* object) { SetTargetObject(object, FirstFreeWaiterSlot(object)); }

// Called from Update when he is at home or idle and holds a task. It clears leftovers, then lets
// the wish type choose the first target and state; the later states follow in Update.
void cWaiter::StartTask() {
    if (mWish == nullptr) {
        // A task without a wish cannot be served: give it back.
        RemoveTaskFromLevel(false);
        CancelTask(mTask);
        return;
    }
    if (mWish->kind != kWishKindBill) {
        // Takes leftovers one after another until none is reported. The second peek ends the loop
        // if the object still shows the kind just taken, since otherwise the game would hang here.
        while (mTask->PeekLeftover() != kNoLeftover) {
            const int32_t kind = mTask->PeekLeftover();
            mTask->TakeLeftover(kind);
            if (mTask->PeekLeftover() == kind) break;  // an object that never lets go
        }
    }
    switch (mWish->type) {
        case kWishTypeAction:
        case kWishTypeUse:
            GoToTaskObject();
            mStateTime = 0;
            mState = kWaiterWalkingToServe;
            break;
        case kWishTypeCarry:
            GoToCarryItem();
            break;
        case kWishTypeFood:
            GoToKitchen();
            break;
        case kWishTypeCharge:
            GoToStation();
            break;
        default:
            break;
    }
}

// Sets only the target and leaves the state to the caller, because both a plain service and a
// carried portion end their walk here. An object with an owner is reached through the owner's
// waiter slot; one without is approached beside its position, so (200, 100) gives (230, 105).
void cWaiter::GoToTaskObject() {
    if (cObject* owner = mTask->GetOwner()) {
        TargetWaiterSlot(owner);
        return;
    }
    const Vector2 at = mTask->GetPosition();
    SetTargetPoint(Vector2(at.x + 30.0f, at.y + 5.0f));
}

void cWaiter::GoToCarryItem() {
    TargetWaiterSlot(WishStation());
    mStateTime = 0;
    mState = kWaiterWalkingToCarry;
}

void cWaiter::GoToStation() {
    TargetWaiterSlot(WishStation());
    mStateTime = 0;
    mState = kWaiterWalkingToStation;
}

// The dish comes from the table. A task object that is no cTable gives -1 and is refused like a
// dish out of range.
void cWaiter::GoToKitchen() {
    cTable* table = dynamic_cast<cTable*>(mTask);
    const int32_t dish = table != nullptr ? table->GetDish() : -1;
    cKitchen* kitchen = gCurrentGame != nullptr ? gCurrentGame->kitchen : nullptr;
    if (dish < 0 || dish >= kDishCount || kitchen == nullptr || LevelCook() == nullptr) {
        // Nothing was ordered (or there is no kitchen): the task is refused, not taken to the cook.
        RemoveTaskFromLevel(false);
        CancelTask(mTask);
        return;
    }
    // The object hears of him before he sets off. State and mDish are written only after the
    // check, because a cancel from inside this call has already made him idle and those writes
    // would undo it.
    mTask->OnWaiterArrived();
    if (mTask == nullptr) return;  // the object gave up its wish on hearing of him
    mState = kWaiterWalkingToKitchen;
    // Kept for the whole trip: cook request, carried item and putting down all use this copy and
    // do not ask the table again.
    mDish = dish;
    GetObjectLinkPoint(kitchen, "waiter");
    mStateTime = 0;
}

// Ends the walk to the kitchen in one of two ways: he leaves a plate request with the cook and is
// free again, or he takes the dish now and carries it to the table.
void cWaiter::AtKitchen() {
    cCook* cook = LevelCook();
    if (cook == nullptr) {
        RemoveTaskFromLevel(false);
        CancelTask(mTask);
        return;
    }
    if (!mTask->HasFinishedWish() && cook->ReadyCount(mDish) == 0) {
        // The request and the removal both read mTask, and FinishTask clears it together with
        // mDish, so it has to come last.
        cook->AddPlateRequest(mTask, mDish);
        RemoveTaskFromLevel(true);
        FinishTask();
        return;
    }
    cook->ClaimDish(mDish);
    cook->TakeDish(mTask, mDish);
    // The hand stores the dish as its value, and PutDownItem later names the same pair of kind and
    // dish.
    if (mHands[1].kind == kEmptyHand) PickUpItem(kCarryFood, mDish);
    TakePlate();
}

void cWaiter::TakePlate() {
    // Played once, not looped, because kWaiterTakingPlate waits for this animation to end before
    // he leaves.
    PlayAnim(kWaiterGet, mDirection, mLeftHandBusy, mRightHandBusy, false);
    mState = kWaiterTakingPlate;
    mStateTime = 0;
}

void cWaiter::CarryPlateToTable() {
    TargetWaiterSlot(mTask);
    mState = kWaiterCarryingPlate;
    mStateTime = 0;
    PlayAnim(kWaiterMove, mDirection, mLeftHandBusy, mRightHandBusy, true);
}

// Clears the task but touches neither hands nor route, so a carried item has to be put down before
// this runs. CancelTask is the way out that empties the hand and drops the route.
void cWaiter::FinishTask() {
    mStateTime = 0;
    mState = kWaiterIdle;
    PlayIdleAnim();
    mTask = nullptr;
    mWish = nullptr;
    mDish = -1;
}

// Arrived at the task object: stands there in the given state while the wish's time runs.
void cWaiter::StandAt(cObject* task, int32_t state) {
    PlayAnim(kWaiterIdle0, mDirection, mLeftHandBusy, mRightHandBusy, true);
    mState = state;
    mStateTime = 0;
    // Comes last because the object may cancel the task in reply; state changes made after it
    // would overwrite the idle state set by CancelTask.
    task->OnWaiterArrived();
}

// The object may give up or hand on its wish while it completes; only a task that still
// stands is finished.
void cWaiter::CompleteTask(cObject* task) {
    task->CompleteWish();
    if (mTask == task) FinishTask();
}

void cWaiter::CancelTask(cObject* object) {
    if (object != nullptr && object == mTask) {
        // Only in these three states is the cook told to forget the plate. The request is found by
        // task and dish, so this happens before both are cleared below.
        const bool atKitchen = mState == kWaiterWalkingToKitchen || mState == kWaiterTakingPlate ||
                               mState == kWaiterCarryingPlate;
        if (atKitchen && mDish >= 0)
            if (cCook* cook = LevelCook()) cook->RemovePlateRequest(mTask, mDish);
        if (mHands[1].kind != kEmptyHand) DropAllItems();
        CancelRoute();
        mStateTime = 0;
        mState = kWaiterIdle;
        PlayIdleAnim();
        mTask = nullptr;
        mWish = nullptr;
        mDish = -1;
    }
    mVelocity = Vector2();
}

void cWaiter::Update() {
    // Each update counts as 10 ms. A wish of 1500 ms set to 0 on arrival is therefore complete on
    // the 150th update after it.
    mStateTime += 10;
    // Calling this performs the walking tick, so each walking state calls it exactly once per
    // update and the standing states do not call it.
    const auto walkStopped = [&] { return !WalkStep(); };
    const int32_t wishTime = mWish != nullptr ? mWish->timeMs : 0;
    // A copy, because the object's reply may clear or replace mTask; CompleteTask compares the two
    // to see whether the task still stands.
    cObject* task = mTask;
    switch (mState) {
        case kWaiterAtHome:
        case kWaiterIdle:
            if (mTask != nullptr)
                StartTask();
            else if (mAnimEnded)
                PlayIdleAnim();
            break;
        case kWaiterWalkingToServe:
            if (walkStopped()) {
                StandAt(task, kWaiterServing);
            }
            break;
        case kWaiterServing:
            if (mStateTime >= wishTime) {
                CompleteTask(task);
            }
            break;
        case kWaiterWalkingToCarry:
            if (walkStopped()) {
                cObject* station = WishStation();
                // The station may have run empty while he was on his way. The task then leaves the
                // level's queue and is cancelled, in that order.
                if (!station->IsEmpty()) {
                    PlayAnim(kWaiterGet, mDirection, mLeftHandBusy, mRightHandBusy, false);
                    mState = kWaiterTakingPortion;
                    mStateTime = 0;
                    task->OnWaiterArrived();
                } else {
                    RemoveTaskFromLevel(true);
                    CancelTask(task);
                }
            }
            break;
        case kWaiterTakingPortion:
            // Checked again on every tick, as the station can also run empty while he is taking
            // the portion.
            if (WishStation()->IsEmpty()) {
                RemoveTaskFromLevel(true);
                CancelTask(task);
            } else if (mAnimEnded && mStateTime >= wishTime) {
                // Reached only when the animation has ended and the wish's time is over, whichever
                // comes later: 1000 ms with an animation of 1400 ms takes 1400 ms.
                mState = kWaiterCarrying;
                mStateTime = 0;
                // A station hands the portion to the customer whose wish reserved it.
                if (auto* station = dynamic_cast<cChargeItem*>(WishStation()))
                    station->TakePortion(mTask);
                else
                    WishStation()->TakePortion();
                // A wish whose carry is kEmptyHand puts nothing in his hand, but he still walks to
                // the task object and finishes there.
                if (mWish->carry != kEmptyHand) PickUpItem(mWish->carry, -1);
                GoToTaskObject();
            }
            break;
        case kWaiterCarrying:
            if (walkStopped()) {
                mState = kWaiterPuttingDown;
                mStateTime = 0;
                PlayAnim(kWaiterPut, mDirection, mLeftHandBusy, mRightHandBusy, false);
            }
            break;
        case kWaiterPuttingDown:
            if (mAnimEnded) {
                // The hand is emptied before CompleteTask, since that may clear mWish, which names
                // the kind to drop.
                if (mWish->carry != kEmptyHand) DropItemKind(mWish->carry);
                CompleteTask(task);
            }
            break;
        case kWaiterWalkingToStation:
            if (walkStopped()) {
                StandAt(task, kWaiterRecharging);
            }
            break;
        case kWaiterRecharging:
            if (mStateTime >= wishTime) {
                // WishStation depends on the wish and the task, so the recharge starts before
                // CompleteTask can clear them.
                WishStation()->StartRecharge();
                CompleteTask(task);
            }
            break;
        case kWaiterWalkingToKitchen:
            if (walkStopped()) AtKitchen();
            break;
        case kWaiterTakingPlate:
            if (mAnimEnded) CarryPlateToTable();
            break;
        case kWaiterCarryingPlate:
            if (walkStopped()) {
                PlayAnim(kWaiterPut, mDirection, mLeftHandBusy, mRightHandBusy, false);
                mState = kWaiterPuttingPlate;
                mStateTime = 0;
            }
            break;
        case kWaiterPuttingPlate:
            if (mAnimEnded) {
                PutDownItem(kCarryFood, mDish);
                CompleteTask(task);
            }
            break;
        default:
            break;
    }
    if (IsAnimValid()) {
        // Runs after the state switch, so an animation started in this update is stepped at once
        // and mAnimEnded describes it. Otherwise the next update could take the end of the
        // previous animation for the end of the new one.
        mAnimEnded = mSprite.Step();
        if (mAction <= kWaiterIdle0) {
            const WaiterAnimSet* set = CurrentSet();
            if (set != nullptr && set->handEnabled != 0) mHandSprite.Step();
        }
    } else {
        // Nothing to show counts as a finished pass, so no state waits on it for ever.
        mAnimEnded = true;
    }
    // Velocity is added in every state, so whatever ends a walk has to leave it at zero.
    mPosition = Vector2(mPosition.x + mVelocity.x, mPosition.y + mVelocity.y);
}
