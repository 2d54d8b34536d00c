// Customer: the update step, the state handlers, walking between door, queues and seats.
#include <string>

#include "game/actors/CustomerSlots.h"
#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerHost.h"
#include "game/level/LevelWords.h"
#include "game/level/cGameAction.h"
#include "game/proto/cCustomerProto.h"
#include "game/stations/cItem.h"
#include "game/world/cWorld.h"

namespace {

// Builds the names of link points and slots from a seat index: Numbered("customer", 1) gives
// "customer1". They have to match the names set up on tables and stations.
std::string Numbered(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

}  // namespace

// One call is one tick of 10 time units. Timers run first, then the queue dance check, the state
// handler, the animation step and the velocity. A handler therefore sees the mCycleEnded of the
// tick before, and a timer set by a handler starts counting down on the next tick.
void cCustomer::Update() {
    // The timers advance even without a host, a prototype or life. The highlight clock wraps, so
    // 1990 is followed by 0, while mTimerA stops at 0 and the handlers can test it for equality.
    mHighlightTime = (mHighlightTime + 10) % 2000;
    mAge += 10;
    mTimerA = mTimerA <= 10 ? 0 : mTimerA - 10;
    cCustomerHost* host = Host();
    if (host == nullptr || mProto == nullptr || !IsAlive()) return;

    if (mInSeatQueue) {
        // WalkStep returns true while the customer is still on its way, here and in RunState.
        if (!WalkStep()) {
            if (host->DanceStarts() <= 0) {
                // During a song the leader dances if it shows an untaken table wish; its partner,
                // which has no wish of its own, follows once it sees the leader dancing.
                PlayAnim(0, 4, true, false, false);
            } else if (mState != kCustDancing &&
                       ((mWish && mWish->kind == kWishTable && mState == kCustWishing) ||
                        (mPartner && mPartner->mState == kCustDancing && mState == kCustInSeatQueue))) {
                StartDancing();
            }
        } else if (mState == kCustDancing) {
            // The queue moved up under a dancer. It falls back to the state it danced from, and
            // starts dancing anew on arrival if the song still lasts.
            mState = IsLeader() ? kCustWishing : kCustInSeatQueue;
        }
    }

    // Runs before the velocity is applied below, so a handler that kills the customer or sends it
    // elsewhere works on the position of the last tick.
    RunState();

    // Without a picture there is no cycle to wait for: states that wait for one go on.
    mCycleEnded = true;
    if (HasAnimImage()) {
        const int32_t before = mSprite.Cursor().loopCount;
        mSprite.Step();
        mCycleEnded = mSprite.Cursor().loopCount != before;
    }
    const Vector2 at = GetPosition();
    if (mVelocity.x != 0.0f || mVelocity.y != 0.0f) SetPosition(Vector2(at.x + mVelocity.x, at.y + mVelocity.y));
}

// The state machine of a visit: street, door, seat queue, seat, wishes, exit queue, door, street.
// A handler that returns without changing mState is simply run again next tick, which is how
// waiting works. It relies on Update having checked the host and the prototype.
void cCustomer::RunState() {
    cCustomerHost* host = Host();
    switch (mState) {
        case kCustEntering:
            if (WalkStep()) return;
            // Joining the queue already reserves the spot, though the customer is still outside.
            // The arrival is pushed afterwards, so nobody waits at the door without a place to go
            // to.
            if (TryJoinSeatQueue()) {
                host->PushArrival(this);
                host->AddCustomer(this);
                mState = kCustAtDoor;
                PlayAnim(0, mDirection, true, false, false);
            } else {
                StartLeavingStreet();
            }
            return;
        case kCustLeavingStreet:
            if (!WalkStep()) Kill();
            return;
        case kCustAtDoor:
            // Arrivals and departures take turns at one door: the customer waits until the host
            // names it, and frees the door by popping itself once it is through.
            if (host->CustomerAtDoor() == this) PassDoor();
            return;
        case kCustPassingDoor:
            if (WalkStep()) return;
            host->PopArrival();
            LeaveAndStop();
            // mQueueSpot was filled in by SetQueueSpot when the customer joined, and kept up to
            // date if the queue moved meanwhile. The walk to it starts here, because outside the
            // door a new spot is merely stored.
            SetTargetPoint(mQueueSpot);
            mInSeatQueue = true;
            mState = kCustInSeatQueue;
            return;
        case kCustInSeatQueue:
            if (!ArrivedInSeatQueue()) return;
            ApplyRatingBonus();
            if (cGameAction* table = host->SpecialAction(CustomerSpecial::SeatAtTable))
                SetWish(table, true);
            else
                GoHomeOnDataError("the level has no table action");
            return;
        case kCustDancing:
            if (host->DanceStarts() > 0) return;
            mState = IsLeader() ? kCustWishing : kCustInSeatQueue;
            PlayAnim(0, 3, true, false, false);
            return;
        case kCustAtWaitingSeat:
            // The leader asks for a table when the partner has reached the waiting seat too, so
            // that the group can be moved together.
            if (IsLeader() && (!mPartner || mPartner->mState == kCustAtWaitingSeat)) {
                if (cGameAction* table = host->SpecialAction(CustomerSpecial::SeatAtTable))
                    SetWish(table, true);
                else
                    GoHomeOnDataError("the level has no table action");
            } else if (mFoot && CycleEnded() && !ContinueIntroAnim()) {
                PlayRandomIdle();
            }
            return;
        case kCustReadingMenu:
            if (!CycleEnded()) return;
            // The first menu ends in a food order for the whole group, later ones in a wish of the
            // customer's own. A partner that is ready first reads the menu again until the leader
            // orders for both.
            if (mWishCount != 0) {
                ChooseNextWish();
            } else if (SitsAtSeat() && SeatIsTable() && IsLeader() &&
                       (!mPartner || mPartner->GetOwner() == mSeat)) {
                if (cGameAction* food = host->SpecialAction(CustomerSpecial::ServeFood))
                    OrderFood(food);
                else
                    GoHomeOnDataError("the level has no food action");
            } else {
                StartMenu();
            }
            return;
        case kCustPausing:
            if (!CycleEnded() || ContinueIntroAnim()) return;
            // With mood left, a pause leads back to idle, where the question of further wishes is
            // asked again. A group whose partner is not ready yet keeps polling this way.
            if (mMood > 0)
                StartIdle();
            else
                DecideAfterWishes();
            return;
        case kCustIdle:
            if (!CycleEnded()) return;
            if (WantsNoMoreWishes())
                DecideAfterWishes();
            else if (mFoot && SitsAtSeat())
                StartMenu();
            else
                ChooseNextWish();
            return;
        case kCustWalkingToSeat:
            if (!WalkStep()) OnArrivedAtSeat();
            return;
        case kCustReacting:
            if (!CycleEnded() || ContinueIntroAnim()) return;
            // No mood left, or still in the queue: the visit is decided now. Otherwise a reaction
            // away from the seat, such as after looking at something, ends with the walk back.
            if (mMood <= 0 || mInSeatQueue)
                DecideAfterWishes();
            else if (SitsAtSeat())
                StartIdle();
            else
                WalkToSeat();
            return;
        case kCustLooking: {
            if (mTimerA != 0) return;
            const int32_t rating = mWish && mWish->item ? mWish->item->GetRating() : 0;
            if (rating == 0) {
                StartIdle();
                return;
            }
            // The look ends in a reaction and so does the wish: the customer goes back to its
            // seat instead of looking (and reacting) again.
            if (rating >= 1)
                ReactGood();
            else
                ReactBad();
            DropWish();
            return;
        }
        // These states share one wait. GiveUpAfterClosing returns true when it has moved the
        // customer to another state, and then the wait must not run on top of it.
        case kCustWishing:
        case kCustQueued:
        case kCustBeingServed:
        case kCustWaiterHere:
        case kCustWaitingForFood:
            if (GiveUpAfterClosing()) return;
            WaitForService();
            return;
        case kCustWishFinished:
            if (CanRepeatFinishedWish()) {
                // The take-back wish is set without resetting the bonus, so the time already lost
                // in waiting still counts.
                if (cGameAction* back = host->SpecialAction(CustomerSpecial::TakeBack))
                    SetWish(back, false);
                else
                    WaitForService();
            } else {
                WaitForService();
            }
            return;
        case kCustReactingToService:
            if (CycleEnded() && !ContinueIntroAnim()) StartUsing(mWish);
            return;
        case kCustUsing:
            if (mTimerA == 0) FinishUsing();
            return;
        case kCustLeavingSeatQueue:
            if (!WalkStep()) JoinExitQueue();
            return;
        case kCustInExitQueue:
            if (WalkStep()) return;
            // Index 0 is the front of the exit queue. The change of state makes sure the departure
            // is pushed once; customers further back stand until the queue moves up.
            if (mQueueSpotIndex == 0) {
                host->PushDeparture(this);
                mState = kCustAtExitDoor;
                PlayAnim(0, 0, true, false, false);
            } else {
                PlayAnim(0, 7, true, false, false);
            }
            return;
        case kCustAtExitDoor:
            if (host->CustomerAtDoor() == this) PassExit();
            return;
        case kCustPassingExit:
            if (WalkStep()) return;
            // Outside now: the customer leaves the host's list and gives up the door before it
            // walks off, otherwise the next one would wait for it until it is gone from the
            // street.
            host->RemoveCustomer(this);
            host->PopDeparture();
            StartLeavingStreet();
            return;
        default:
            return;
    }
}

void cCustomer::ApplyRatingBonus() {
    // Once per visit: a customer that stays in state 4 (no table action) must not collect it
    // again every tick.
    if (mRatingBonusGiven) return;
    mRatingBonusGiven = true;
    cCustomerHost* host = Host();
    // The bonus is one heart per level the restaurant is rated above the customer, at most 2. A
    // rating of 5 against level 2 gives 3, cut to 2: both partners gain two hearts and one "+2"
    // rises over the leader.
    int32_t d = host->RestaurantRating() - mProto->level;
    if (d <= 0) return;
    if (d > 2) d = 2;
    AddMoodHearts(d);
    if (mPartner) mPartner->AddMoodHearts(d);
    const std::string text = "+" + std::to_string(d);
    host->PopupHeart(PopupPoint(), std::u16string(text.begin(), text.end()));
}

// Ends walks to a station as well as walks to the seat, since both use kCustWalkingToSeat. A wish
// still held is therefore taken up again by GoToWish, which raises it if the customer now stands
// in the right place.
void cCustomer::OnArrivedAtSeat() {
    if (mSeat && !SitsAtSeat() && GetRouteResult() == kRouteResultNoRoute) {
        // No way leads to the seat: waiting for it would keep the customer (and the level)
        // here for good.
        GoHomeOnDataError("a customer finds no way to its seat");
        return;
    }
    cItemSlot* slot = GetCurrentSlot();
    // The foot is made once per sitting down, on a customer slot of the own seat. From then on a
    // non-null mFoot is what the other methods take as sitting with the seated animations.
    if (mSeat && SitsAtSeat() && slot && slot->kind == kSlotCustomer && !mFoot) {
        CreateFoot();
        PlayAnim(3, slot->flipX != 0 ? 6 : 2, true, false, false);
    }
    if (mWish) {
        // Without a wish the kind of seat decides: at a table the meal begins with idling, at any
        // other seat the group waits for a table.
        GoToWish();
    } else if (!mSeat || SeatIsTable()) {
        StartIdle();
    } else {
        mState = kCustAtWaitingSeat;
        mAtWaitingSeat = true;
    }
}

// Answers for the whole group and is true for the leader alone, so the rating bonus and the table
// wish come from one customer, after both have reached their spots.
bool cCustomer::ArrivedInSeatQueue() const {
    if (!IsLeader()) return false;
    if (!IsNear(mQueueSpot)) return false;
    return !mPartner || (mPartner->mInSeatQueue && mPartner->IsNear(mPartner->mQueueSpot));
}

// Puts the customer on its entry path. Without an entrance it could neither come in nor leave, so
// it is killed at once.
void cCustomer::ResolveLinks() {
    cCharacter::ResolveLinks();
    if (!IsAlive()) return;
    mState = kCustEntering;
    cCustomerHost* host = Host();
    cObject* entrance = host ? host->Entrance() : nullptr;
    if (!entrance) {
        if (host) host->ReportDataError("the level has no entrance for its customers");
        Kill();
        return;
    }
    // The flag picks path 0 for entering and, in StartLeavingStreet, path 1 for leaving; without
    // the flag the numbers are the other way round.
    const std::string path = mEntryPathFlag ? "way2enter0" : "way2enter1";
    WalkNamedPath(entrance, &path, mEntryFraction);
}

bool cCustomer::TryJoinSeatQueue() {
    cCustomerHost* host = Host();
    if (!host->EntranceCanAccept(this) || !host->SeatQueueHasRoom(this)) return false;
    host->JoinSeatQueue(this);
    return true;
}

// Also used for a customer that never got in, so it must not count on a place in a queue or at the
// door.
void cCustomer::StartLeavingStreet() {
    mState = kCustLeavingStreet;
    GetObjectLinkPoint(Host()->Entrance(), mEntryPathFlag ? "way2leave1" : "way2leave0");
}

void cCustomer::PassDoor() {
    GetObjectLinkPoint(Host()->Entrance(), "enter");
    mState = kCustPassingDoor;
}

void cCustomer::PassExit() {
    // Leaving the queue here, and not after the door, lets those behind move up while this one
    // walks out.
    Host()->LeaveExitQueue(this);
    mState = kCustPassingExit;
    GetObjectLinkPoint(Host()->Entrance(), "exit");
}

void cCustomer::JoinExitQueue() {
    // The state comes first: SetQueueSpot starts the walk for the exit queue only if the customer
    // is already in kCustInExitQueue.
    mState = kCustInExitQueue;
    Host()->JoinExitQueue(this);
}

// Called by the queue on joining and on moving up. The spot is stored in any case, but the walk
// starts only for a customer standing in that queue; one still outside or already at the exit door
// is not pulled off its way.
void cCustomer::SetQueueSpot(int32_t queueKind, int32_t index, const Vector2& point) {
    mQueueSpot = point;
    mQueueSpotIndex = index;
    if ((queueKind == 0 && mInSeatQueue) || (queueKind == 1 && mState == kCustInExitQueue)) SetTargetPoint(point);
}

// The foot hangs on the table as a child, so it is detached before it is killed. Calling this
// without a foot does nothing.
void cCustomer::KillFoot() {
    if (!mFoot) return;
    mFoot->Detach();
    mFoot->Kill();
    mFoot = nullptr;
}

// The foot belongs to sitting and goes; OnArrivedAtSeat makes a new one. The seat itself stays
// taken while the customer is away. Without a seat no new target is set, and the arrival ends in
// idling.
void cCustomer::WalkToSeat() {
    if (mSeat) GetObjectLinkPoint(mSeat, Numbered("customer", mSeatIndex));
    mState = kCustWalkingToSeat;
    KillFoot();
}

// Takes a free slot of the given kind at the wish's target and walks there.
void cCustomer::WalkToTargetSlot(int32_t slotKind) {
    cItem* target = mWish ? mWish->target : nullptr;
    if (!target) {
        GoHomeOnDataError("wish \"" + (mWish ? mWish->name : std::string()) + "\" names no target");
        return;
    }
    cItem* owner = dynamic_cast<cItem*>(GetOwner());
    // Slots at a station visited before are released, but not those at the own seat, so the chair
    // is still there on return.
    if (owner && owner != mSeat && customer_slots::IsItem(owner)) customer_slots::ReleaseAllOf(owner, this);
    cItemSlot* slot = customer_slots::FindFree(target, SlotKind(slotKind));
    if (!slot) {
        // Someone took the last place meanwhile: the wish is given up.
        DropWish();
        WalkToSeat();
        return;
    }
    // The slot is occupied before the walk starts; two customers heading for the same station
    // cannot pick the same place.
    customer_slots::Occupy(target, slot->name, this);
    SetTargetObject(target, slot);
    mState = kCustWalkingToSeat;
    KillFoot();
}

// Shows the feet at the table's "foot" point for this seat index. If the table has no such point
// the customer stays without a foot, and the code for standing customers applies.
void cCustomer::CreateFoot() {
    cObject* table = GetOwner();
    cItemSlot* slot = table ? table->GetLinkPoint(Numbered("foot", mSeatIndex)) : nullptr;
    if (!slot || !mWorld || !mProto) return;
    cObject* foot = mWorld->SpawnObject(kObjBase, "", "foot");
    if (!foot) return;
    cSprite& sprite = foot->GetSprite();
    sprite.SetAnimSet(&mProto->footAnim[0], 1);
    sprite.Play(0, true, false, true, true, 0);
    foot->SetFlipX(HasFlag(kFlagFlipX));
    sprite.SetScale(1.0f);
    table->AddChild(foot);
    const Vector2 at = table->GetPosition();
    // The slot is relative to the table: a table at (400, 300) with a slot at (-20, 15) puts the
    // foot at (380, 315).
    foot->SetPosition(Vector2(at.x + slot->x, at.y + slot->y));
    if (slot->flipX != 0) foot->SetFlipX(true);
    foot->SetLevel(slot->level);
    foot->ResolveLinks();
    mFoot = foot;
}

// Keeps seat pointer and occupied slot in step: the old place is released before the new one is
// taken, and nullptr just releases. mSeatIndex has to be final before the call, as it names the
// slot.
void cCustomer::SetSeat(cObject* seat) {
    if (cItem* old = dynamic_cast<cItem*>(mSeat)) customer_slots::ReleaseAllOf(old, this);
    mSeat = seat;
    if (cItem* item = dynamic_cast<cItem*>(seat)) customer_slots::Occupy(item, Numbered("foot", mSeatIndex), this);
}

// Order matters. The song check needs the state and the wish, and ClearWish needs the state and
// the seat to find the table's order, so both run before the seat is given up and the state
// changes.
void cCustomer::Leave() {
    cCustomerHost* host = Host();
    // A singer ends its song however it leaves the stage (its partner may lead it away): the
    // queue dances while a song lasts.
    if (mState == kCustUsing && mWish && mWish->kind == kWishKaraoke && host) host->EndSong();
    ClearWish();
    KillFoot();
    SetSeat(nullptr);
    if (mInSeatQueue) {
        mState = kCustLeavingSeatQueue;
        host->LeaveSeatQueue(this);
        mInSeatQueue = false;
        const Vector2 front = host->ExitQueueFrontSpot(mSeatIndex);
        // First straight to the height of the exit queue, keeping x: from x = 250 with the front
        // spot at y = 500 the target is (250, 500). Joining the exit queue follows on arrival.
        SetTargetPoint(Vector2(GetPosition().x, front.y));
    } else {
        JoinExitQueue();
    }
}

void cCustomer::LeaveWithPartner() {
    // States beyond kCustUsing mean the customer is already on its way out; a second call must not
    // queue it again.
    if (mState > kCustUsing) return;
    Leave();
    if (mPartner) mPartner->Leave();
}

// Returns true if the wait ended here. Customers already queued for or being served by a waiter
// fall through to false and are still served.
bool cCustomer::GiveUpAfterClosing() {
    cCustomerHost* host = Host();
    if (!host->LevelTimeOver()) return false;
    if (mState == kCustWishing) {
        if (mWish && mWish->kind != kWishTable) {
            // A guest (at its table, at a station, on the stage): the restaurant closes, the
            // wish is withdrawn and the visit ends as usual; only the wait for a table ends in
            // anger.
            ClearWish();
            StartIdle();
            return true;
        }
        // The customer's own bubble that nobody took on.
        ClearWish();
        // With the mood at 0 the bad reaction is followed by DecideAfterWishes, which sends the
        // group home.
        mMood = 0;
        ReactBad();
        return true;
    }
    if (mState != kCustWaitingForFood) return false;
    // The group's order: given up when nobody took it, or when the table holds none any more
    // (nothing is on its way). An order taken, cooking or coming back is still served.
    cItem* table = SeatTable();
    cGameAction* order = table ? table->GetWish() : nullptr;
    const bool untaken = order && order == host->SpecialAction(CustomerSpecial::ServeFood) &&
                         table->IsWaitingForWaiter();
    if (order && !untaken) return false;
    // Both give up together: the first to clear its wish also clears the table's order, and a
    // partner left waiting for it would wait for good.
    for (cCustomer* c : {this, mPartner}) {
        if (!c || c->mState != kCustWaitingForFood) continue;
        // ClearWish finds the table's order through the state kCustWaitingForFood, so it must run
        // before ReactBad replaces that state.
        c->ClearWish();
        c->mMood = 0;
        c->ReactBad();
    }
    return true;
}

void cCustomer::GoHomeOnDataError(const std::string& text) {
    cCustomerHost* host = Host();
    if (host) host->ReportDataError(text);
    DropWish();
    // A visit that never had a seat leaves through the queue; a seated one with its partner,
    // leaving its table to be cleaned and no longer counted among the seated groups.
    if (mState > kCustUsing) return;
    if (host) {
        // The table and the seated count are settled before Leave, which clears the seat they are
        // found through.
        if (cItem* table = SeatTable()) host->TableSetCleaning(table);
        for (cCustomer* c : {this, mPartner}) {
            if (!c || !c->mCountedSeating) continue;
            host->ChangeSeatingCustomers(-1);
            c->mCountedSeating = false;
        }
    }
    Leave();
    if (mPartner && mPartner->mState <= kCustUsing) mPartner->Leave();
}

// A dance brings one heart at its start, shown as "+1"; GainDanceHeart then sets the counter back
// to 0.
void cCustomer::StartDancing() {
    PlayAnim(2, 4, true, false, false);
    mState = kCustDancing;
    mDanceHearts = 1;
    int32_t x = 0, y = 0;
    GetBubbleScreenPos(x, y);
    Host()->FireTutorialEvent(24, x, y, 0, nullptr);
    GainDanceHeart();
}

void cCustomer::JoinSong() {
    mDanceHearts += 1;
    GainDanceHeart();
}
