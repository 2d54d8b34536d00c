// Customer: wishes and the service protocol, mood, tip, reactions, using things and paying.
#include <cmath>
#include <string>

#include "game/actors/CustomerSlots.h"
#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerHost.h"
#include "game/level/LevelWords.h"
#include "game/level/cGameAction.h"
#include "game/proto/cCustomerProto.h"
#include "game/stations/cChargeItem.h"
#include "game/stations/cItem.h"
#include "game/world/ObjectTypes.h"

namespace {

bool KindIn(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// Kinds that carry no tip: table, karaoke, bill, charge, clean.
bool HasNoTip(int kind) { return KindIn(kind, {0, 7, 8, 9, 11}); }

// PlusText(12) gives "+12". Copying char by char into UTF-16 works because the text is plain
// ASCII.
std::u16string PlusText(int32_t n) {
    const std::string text = "+" + std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// A portion reserved for (or released by) the customer at the station offering its wish;
// a station that keeps its reservations per holder is told who holds it.
void Reserve(cItem* item, cObject* holder, bool on) {
    if (auto* station = dynamic_cast<cChargeItem*>(item)) {
        if (on)
            station->ReservePortion(holder);
        else
            station->UnreservePortion(holder);
    } else if (on) {
        item->ReservePortion();
    } else {
        item->UnreservePortion();
    }
}

// The leftover a finished wish puts at the customer's place, or none.
int32_t LeftoverOfKind(int kind) {
    // Several kinds may share a leftover: 13 and 18 both give 16. WishDone puts nothing down for
    // kCarryNone, and takes the value 1 as the sign that a dish was served.
    switch (kind) {
        case 1: case 10: return 1;
        case 2: return 2;
        case 3: return 3;
        case 13: case 18: return 16;
        case 14: return 12;
        case 15: return 9;
        case 19: return 8;
        case 21: return 7;
        case 22: return 10;
        case 23: return 18;
        case 24: return 11;
        case 25: return 6;
        default: return kCarryNone;
    }
}

}  // namespace

void cCustomer::SetMoodPoints(int32_t mood) { mMood = ClampMood(mood); }

void cCustomer::ChangeMood(int32_t delta) { mMood = ChangedMood(mMood, delta); }

// The point follows the top of the picture: at (200, 400) with a picture offset of -150 it is
// (200, 260).
Vector2 cCustomer::PopupPoint() const {
    return Vector2(GetPosition().x, GetPosition().y + mSprite.GetPictureOffset().y + 10.0f);
}

bool cCustomer::SeatIsTable() const { return mSeat != nullptr && mSeat->GetTypeCode() == kObjTable; }

// Null both without a seat and at a waiting seat, so callers can use it as the test for sitting at
// a table.
cItem* cCustomer::SeatTable() const { return SeatIsTable() ? dynamic_cast<cItem*>(mSeat) : nullptr; }

// Just the see and use wishes occupy a slot at their target; for other types there is nothing to
// release. The wish is passed in so that it can be called before mWish is replaced.
void cCustomer::LeaveTargetSlots(cGameAction* wish) {
    if (!wish || (wish->type != kActionSee && wish->type != kActionUse)) return;
    customer_slots::ReleaseAllOf(wish->target, this);
}

// The light way to end a wish: no waiter task, reservation or table order is touched. Where one of
// these may exist, ClearWish is needed.
void cCustomer::DropWish() {
    LeaveTargetSlots(mWish);
    mWish = nullptr;
    // Grade 2 is neutral: above it is a good reaction, below it a bad one. Without this reset the
    // next wish would be judged by the dish of the last.
    mLastGrade = 2;
    mBonusTimer = mBonusHearts = 0;
}

// Replaces the wish and sends the customer to where it can be raised. The old wish's slots are
// released first, while mWish still points to it.
void cCustomer::SetWish(cGameAction* wish, bool resetBonus) {
    LeaveTargetSlots(mWish);
    mWish = wish;
    mLastGrade = 2;
    if (resetBonus) mBonusTimer = mBonusHearts = 0;
    if (!wish) return;
    if (resetBonus && !HasNoTip(wish->kind)) {
        // The happier the customer, the longer the tip lasts: three hearts give a timer of 3 *
        // kBonusPerCoin, which WaitForService runs down by 10 a tick.
        mBonusHearts = GetMoodLevel();
        mBonusTimer = mBonusHearts * kBonusPerCoin;
    }
    UpdateServable(true);
    // May start a walk, raise the bubble at once, or give the wish up when no slot is free, so
    // mWish can be null afterwards.
    GoToWish();
    if (cCustomerHost* host = Host()) host->PlaySound("WISH_START");
}

// Called twice for a wish that needs a walk: first from SetWish, which sends the customer off,
// then from OnArrivedAtSeat, which finds it in place and raises the wish. A table wish needs no
// place and is raised wherever the customer is.
void cCustomer::GoToWish() {
    if (!mWish) return;
    if (mWish->kind == kWishTable) {
        RaiseWish();
        return;
    }
    switch (mWish->type) {
        case kActionSee:
            // Being at the target is not enough for looking: the customer must stand in a walk
            // slot there, not sit in a customer slot.
            if (GetOwner() == mWish->target && mWish->target && GetCurrentSlot() &&
                GetCurrentSlot()->kind == kSlotWalk)
                StartLooking();
            else
                WalkToTargetSlot(kSlotWalk);
            return;
        case kActionUse:
            if (mWish->target && GetOwner() == mWish->target) {
                if (GetCurrentSlot() && GetCurrentSlot()->kind == kSlotCustomer) {
                    PlayAnim(0, mDirection, true, false, false);
                    RaiseWish();
                }
            } else {
                WalkToTargetSlot(kSlotCustomer);
            }
            return;
        case kActionAction:
        case kActionCarry:
        case kActionFood:
            if (mWish->type == kActionCarry && !mWish->item) {
                GoHomeOnDataError("wish \"" + mWish->name + "\" names no item to carry");
                return;
            }
            // Wishes served at the seat need the very slot WalkToSeat heads for, "customer0" or
            // "customer1".
            if (SitsAtSeat() && GetCurrentSlot() && GetCurrentSlot()->name == "customer" + std::to_string(mSeatIndex))
                RaiseWish();
            else
                WalkToSeat();
            return;
        default:
            return;
    }
}

void cCustomer::RaiseWish() {
    mState = kCustWishing;
    mWishTimer = 0;
    if (mFoot) {
        // Body animations are stored from action 3 on, so action 20 is entry 17. A prototype
        // without that picture keeps the plain sitting action 3.
        if (mProto && mProto->bodyAnim[20 - 3].image)
            PlayAnim(20, mDirection, false, false, false);
        else
            PlayAnim(3, mDirection, true, false, false);
    }
    int32_t x = 0, y = 0;
    GetBubbleScreenPos(x, y);
    if (cCustomerHost* host = Host(); host && !host->IsMinigameOpen())
        host->FireTutorialEvent(19, mWish ? mWish->kind : kWishNone, x, y, mWish);
}

// Tells whether a waiter could take the wish on now. No wish counts as servable, so nothing is
// reported for it.
bool cCustomer::CanBeServed() {
    if (!mWish) return true;
    cCustomerHost* host = Host();
    if (mWish->kind == kWishTable) {
        if (SeatIsTable()) return true;
        if (!host) return false;
        if (host->FindFreeTable(this, mPartner)) return true;
        // A group on a waiting seat can move to a table but not to another waiting seat.
        return !mAtWaitingSeat && host->FindFreeItemSeat(this, mPartner) != nullptr;
    }
    if (mWish->type == kActionCarry) {
        // A carry wish without an offering station cannot be served at all.
        if (!mWish->item) return false;
        if (mWish->item->CanReservePortion()) return true;
        // Once the wish is taken on, the customer's own reservation may be what used up the last
        // portion, so an empty station no longer makes it unservable.
        return mState != kCustWishing;
    }
    return true;
}

void cCustomer::UpdateServable(bool force) {
    const bool was = mServable;
    mServable = CanBeServed();
    // The event fires when the wish turns unservable, or at once for a new wish through force.
    // While it stays unservable the later ticks are silent.
    if (mServable || !(was || force) || !mWish) return;
    cCustomerHost* host = Host();
    if (!host || host->IsMinigameOpen()) return;
    int32_t x = 0, y = 0;
    GetBubbleScreenPos(x, y);
    host->FireTutorialEvent(20, mWish->kind, x, y, mWish);
}

void cCustomer::WaitForService() {
    if (mFoot && CycleEnded() && !ContinueIntroAnim()) PlayRandomIdle();
    if (mWish) UpdateServable(false);
    if (mBonusTimer > 0) {
        cCustomerHost* host = Host();
        const bool song = host && host->DanceStarts() > 0;
        // The tip clock stands still for a table wish while a song plays, so a singer on the stage
        // costs the queue no tips.
        if (!(song && mWish && mWish->kind == kWishTable)) mBonusTimer -= 10;
    }
}

// The tip exists only from the raising of the wish to its finish; in other states a leftover timer
// value is not paid.
int32_t cCustomer::GetBonus() const {
    if (mState < kCustWishing || mState > kCustWishFinished) return 0;
    return TipOf(mBonusTimer, mBonusHearts);
}

// Update does not call this: the wish clock moves by 10 for each call from outside.
void cCustomer::TickWishTimer() {
    if (mWish) mWishTimer += 10;
}

// A waiter task was made for the wish. What the wish needs is taken right away, the table or the
// portion, so that no other customer can claim it while the waiter is on his way.
void cCustomer::OnWishQueued(int32_t queueNumber, bool flag) {
    mQueueNumber = queueNumber;
    mState = flag ? kCustQueued : kCustBeingServed;
    cCustomerHost* host = Host();
    if (host && !host->IsMinigameOpen()) {
        int32_t x = 0, y = 0;
        GetBubbleScreenPos(x, y);
        host->FireTutorialEvent(21, mWish ? mWish->kind : kWishNone, x, y, nullptr);
    }
    if (!mWish) return;
    if (mWish->kind == kWishTable) {
        AssignSeat();
    } else if (mWish->type == kActionCarry && mWish->item && !mHoldsReservation) {
        Reserve(mWish->item, this, true);
        mHoldsReservation = true;
    }
}

// Undoes OnWishQueued: the bubble is open again. With flag false, or without a wish, the seat and
// the reservation stay as they are.
void cCustomer::OnWishCancelled(bool flag) {
    mQueueNumber = 0;
    mState = kCustWishing;
    if (!flag || !mWish) return;
    if (mWish->kind == kWishTable) {
        // The group gives its seat back: the table is free again and no longer counted among
        // the seated groups, so the last group of the level is still recognised.
        if (mCountedSeating) {
            if (cCustomerHost* host = Host()) host->ChangeSeatingCustomers(-1);
            mCountedSeating = false;
        }
        SetSeat(nullptr);
        // A partner still in the queue shares the seat from AssignSeat and has to give up its
        // place too.
        if (mPartner && mPartner->mState <= kCustInSeatQueue) mPartner->SetSeat(nullptr);
    } else if (mWish->type == kActionCarry && mWish->item && mHoldsReservation) {
        Reserve(mWish->item, this, false);
        mHoldsReservation = false;
    }
}

void cCustomer::OnServiceStarted() { mState = kCustBeingServed; }

// Ends a wish together with all that hangs on it. Everything that is looked up through mState or
// mWish, namely the order, the portion and the slots, is given back before mWish is cleared.
void cCustomer::ClearWish() {
    cCustomerHost* host = Host();
    // Callers must not change the state before this, or the table keeps an order nobody waits for.
    if (mState == kCustWaitingForFood && host)
        if (cItem* table = SeatTable()) host->TableClearWish(table);
    if (host) host->RemoveWaiterTask(this, true);
    if (mHoldsReservation && mWish && mWish->item) Reserve(mWish->item, this, false);
    mHoldsReservation = false;
    LeaveTargetSlots(mWish);
    mWish = nullptr;
    mBonusTimer = mBonusHearts = 0;
    mFinishedWish = nullptr;
    mLastGrade = 2;
}

// The award is made first, while state, bonus timer and wish are still those of the wait; WishDone
// moves the customer on to reacting or using.
void cCustomer::CompleteWish() {
    cGameAction* wish = mWish;
    if (cCustomerHost* host = Host()) {
        host->AwardWish(this, wish);
        host->RemoveWaiterTask(this, false);
    }
    // The waiter took the reserved portion with him.
    mHoldsReservation = false;
    WishDone(wish);
}

void cCustomer::OnWaiterArrived() {
    // Set before the host is told, so whatever it does in response finds the customer ready to be
    // served.
    mState = kCustWaiterHere;
    if (cCustomerHost* host = Host()) host->OnObjectReached(this);
}

// False means the dish used up the last of the mood: no points were given and the state is left
// unchanged. The third argument is ignored.
bool cCustomer::ReceiveService(int32_t grade, int32_t value, int32_t, int32_t points) {
    if (!ReceiveDish(grade, value, points)) return false;
    mState = kCustBeingServed;
    return true;
}

// The wish stays in mWish and is also remembered in mFinishedWish, which CanRepeatFinishedWish
// needs to offer a take-back until WishDone clears it.
void cCustomer::FinishWish() {
    mFinishedWish = mWish;
    mQueueNumber = 0;
    mState = kCustWishFinished;
    PlayAnim(mFoot ? 3 : 0, mDirection, true, false, false);
}

// Looks just at the customer's own place at its table, and gives kCarryNone while it is away from
// its seat.
int32_t cCustomer::PeekLeftover() {
    cItem* table = SitsAtSeat() ? SeatTable() : nullptr;
    cCustomerHost* host = Host();
    return table && host ? host->TableFirstLeftoverAt(table, mSeatIndex) : kCarryNone;
}

void cCustomer::TakeLeftover(int32_t kind) {
    cItem* table = SitsAtSeat() ? SeatTable() : nullptr;
    if (cCustomerHost* host = Host(); host && table) host->TableRemoveLeftover(table, kind, mSeatIndex);
}

// Three steps: 1 from five hearts up, -1 with no mood left, 0 between. Three hearts give 0.
int32_t cCustomer::GetMood() {
    if (GetMoodLevel() >= 5) return 1;
    return mMood <= 0 ? -1 : 0;
}

// The leader picks for the group: a table if there is one, else a waiting seat unless it sits on
// one already. The places are merely taken here; the walk starts in StartUsing, after the waiter
// has served the table wish.
void cCustomer::AssignSeat() {
    if (!IsLeader()) return;
    cCustomerHost* host = Host();
    if (!host) return;
    cObject* seat = host->FindFreeTable(this, mPartner);
    if (!seat && !mAtWaitingSeat) seat = host->FindFreeItemSeat(this, mPartner);
    if (!seat) return;
    // One whose partner has gone home takes a single guest's place: the chair beside the
    // partner does not exist at a table for one.
    if (!mPartner) mSeatIndex = 0;
    // Waiting seats are not counted, and the flag keeps the group from being counted twice.
    // Whoever ends the visit or cancels the wish takes the count back through the same flag.
    if (seat->GetTypeCode() == kObjTable && !mCountedSeating) {
        host->ChangeSeatingCustomers(1);
        mCountedSeating = true;
    }
    SetSeat(seat);
    if (mPartner) mPartner->SetSeat(seat);
}

void cCustomer::ChooseNextWish() {
    cCustomerHost* host = Host();
    cGameAction* next = host ? host->ChooseWishActionIn(mWish, this, false, mWishCount) : nullptr;
    // A wish that needs a table is not taken at a waiting seat. The count stays as it is then, so
    // the customer asks again later.
    if (next && (!next->table || SeatIsTable())) {
        SetWish(next, true);
        return;
    }
    // Nothing left to wish for: the count is pushed past the limit so that WantsNoMoreWishes turns
    // true. With wantMax 3 it becomes 4.
    if (!next) mWishCount = (mProto ? mProto->wantMax : 0) + 1;
    if (mFoot) {
        StartPause();
    } else {
        WalkToSeat();
        DropWish();
    }
}

// One order for the group: both wait with the same action as their wish, and the table holds the
// order once. The fields are set directly because SetWish would raise a bubble and start a tip for
// each of them.
void cCustomer::OrderFood(cGameAction* food) {
    for (cCustomer* c : {this, mPartner}) {
        if (!c) continue;
        c->mState = kCustWaitingForFood;
        c->LeaveTargetSlots(c->mWish);
        c->mLastGrade = 2;
        c->mBonusTimer = c->mBonusHearts = 0;
        c->mWish = food;
        c->mFinishedWish = nullptr;
    }
    if (cCustomerHost* host = Host())
        if (cItem* table = SeatTable()) host->TableTakeOrder(table, food);
}

void cCustomer::StartMenu() {
    mState = kCustReadingMenu;
    mTimerA = 250;
    // Action 21 is entry 18 of the body animations; without a picture the customer just sits
    // through one cycle of action 3.
    const bool hasMenu = mProto && mProto->bodyAnim[21 - 3].image;
    PlayAnim(hasMenu ? 21 : 3, mDirection, true, false, false);
}

void cCustomer::StartIdle() {
    mState = kCustIdle;
    mTimerA = 0;
    PlayRandomIdle();
}

void cCustomer::StartPause() {
    PlayRandomIdle();
    mState = kCustPausing;
    mTimerA = 500;
}

void cCustomer::StartLooking() {
    mState = kCustLooking;
    // 500 units at 10 a tick: the look is judged after 50 updates.
    mTimerA = 500;
    PlayAnim(0, mDirection, true, false, false);
}

// Books a served wish and starts the reaction. The grade, the mood and the seat are reported
// before ReactToService, which may reset the grade or send the customer off.
void cCustomer::WishDone(cGameAction* wish) {
    cCustomerHost* host = Host();
    if (!wish || !host) return;
    if (!host->IsMinigameOpen()) host->FireTutorialEvent(22, wish->kind, 0, 0, nullptr);
    if (wish->kind != kWishTable) {
        mWishCount += 1;
        // A heart for wishes without a minigame. The excluded kinds are those without a tip plus
        // kind 10, which carries a tip but earns no heart here.
        if (wish->mini == kMiniNone && !KindIn(wish->kind, {0, 7, 8, 9, 10, 11})) ChangeMood(kMoodPerHeart);
    }
    host->OnOrderServed(wish->kind, mLastGrade, GetMood(), GetPosition());
    const int32_t leftover = LeftoverOfKind(wish->kind);
    if (leftover != kCarryNone) {
        if (cItem* table = SeatTable()) host->TablePutLeftover(table, leftover, mSeatIndex);
        if (leftover == 1) host->OnDishServed(mLastValue, mLastGrade, GetMood(), GetPosition());
    }
    ReactToService(wish);
    mFinishedWish = nullptr;
    host->PlaySound("WISH_COMPLETE");
}

void cCustomer::ReactToService(cGameAction* wish) {
    // A seated customer plays its reaction first and RunState calls StartUsing when the cycle
    // ends. Otherwise there is just a sound, and the use starts at once.
    if (mFoot && !mAtWaitingSeat) {
        mState = kCustReactingToService;
        if (mLastGrade > 2)
            PlayGoodReaction();
        else if (mLastGrade < 2)
            PlayBadReaction();
        else
            PlayAnim(3, mDirection, false, false, true);
        return;
    }
    cCustomerHost* host = Host();
    if (host && mProto) {
        if (mLastGrade > 2 && !mProto->soundHappy.empty()) host->PlaySound(mProto->soundHappy);
        if (mLastGrade < 2 && !mProto->soundAngry.empty()) host->PlaySound(mProto->soundAngry);
    }
    StartUsing(wish);
}

// Turns a served wish into what follows: walking to the seat, singing, leaving, or an animation
// that runs until mTimerA is 0.
void cCustomer::StartUsing(cGameAction* wish) {
    if (!wish) {
        StartIdle();
        return;
    }
    const int kind = wish->kind;
    int32_t action = -1;
    bool loop = true;
    if (kind == kWishTable) {
        // The wish goes before the walk: OnArrivedAtSeat takes up any wish it finds and would ask
        // for a table again.
        DropWish();
        for (cCustomer* c : {this, mPartner}) {
            if (!c) continue;
            c->WalkToSeat();
            // A group coming from a waiting seat left the queue earlier and skips this.
            if (c->mInSeatQueue)
                if (cCustomerHost* host = Host()) host->LeaveSeatQueue(c);
            c->mInSeatQueue = false;
        }
        return;
    }
    if (kind == kWishKaraoke) {
        mState = kCustUsing;
        PlayAnim(2, 4, true, false, false);
        // A song lasts 500 updates for every singer, whatever its time scale. StartDance sets the
        // queue dancing, and Leave ends it.
        mTimerA = 5000;
        if (cCustomerHost* host = Host()) host->StartDance();
        return;
    }
    if (kind == kWishBill) {
        LeaveWithPartner();
        return;
    }
    if (KindIn(kind, {1, 10, 13, 14, 15, 18, 19, 21, 22, 23, 24, 25})) action = 18;
    else if (kind == 2 || kind == 16) action = 27;
    else if (kind == 3) action = 26;
    else if (kind == 4) action = 19;
    else if (kind == 17) action = 24, loop = false;
    else if (kind == 20) action = 22, loop = false;
    // Kinds without an action have nothing to show; the customer pauses and goes on to its next
    // wish.
    if (action < 0) {
        StartPause();
        return;
    }
    mState = kCustUsing;
    PlayAnim(action, mDirection, loop, false, false);
    // A time scale of 1.5 gives 7500 units, which is 750 updates.
    mTimerA = int32_t(std::lround((mProto ? mProto->timeScale : 1.0f) * 5000.0f));
}

void cCustomer::FinishUsing() {
    cCustomerHost* host = Host();
    const int kind = mWish ? mWish->kind : kWishNone;
    if (kind == kWishKaraoke) {
        // Returns right after, since StartIdle below would overwrite the leaving state.
        Leave();  // ends the song
        return;
    }
    if (host) {
        if (cItem* table = SeatTable()) {
            // The food at this place turns into its remains. Kinds not listed, such as 25, leave
            // the table as it is.
            const char* trash = KindIn(kind, {1, 10, 13, 14, 18, 21, 23, 24}) ? "plate_trash"
                                : kind == 15                                 ? "fruits_trash"
                                : kind == 19                                 ? "coconut_trash"
                                : kind == 22                                 ? "blender_trash"
                                                                             : nullptr;
            if (trash) host->TableReplaceFood(table, mSeatIndex, trash);
        }
    }
    if ((kind == 2 || kind == 3) && mWish) TakeLeftover(mWish->carry);
    // These kinds hand their portion back to the station after use, so another customer can have
    // it.
    if ((kind == 2 || kind == 3 || kind == 17) && mWish && mWish->item) mWish->item->AddPortion();
    StartIdle();
}

// Judges a dish. The mood changes before the level is read, so the heart just won can already make
// the reaction a top one.
bool cCustomer::ReceiveDish(int32_t grade, int32_t value, int32_t points) {
    cCustomerHost* host = Host();
    mLastGrade = grade;
    mLastValue = value;
    const Vector2 anchor = GetReactionAnchor();
    if (grade < 2) {
        ChangeMood(-kMoodPerHeart);
        if (host) {
            host->CountBadReaction(GetPosition());
            host->PopupReaction(CustomerReaction::Bad, anchor);
            host->FireTutorialEvent(18, mMood == 0 ? -2 : -1, 0, 0, nullptr);
        }
    } else if (grade == 2) {
        if (host) {
            host->FireTutorialEvent(18, 0, 0, 0, nullptr);
            host->PopupReaction(CustomerReaction::Neutral, anchor);
        }
    } else {
        ChangeMood(kMoodPerHeart);
        const bool top = GetMoodLevel() >= 5;
        if (host) {
            host->FireTutorialEvent(18, top ? 2 : 1, 0, 0, nullptr);
            host->PopupReaction(top ? CustomerReaction::Happy : CustomerReaction::Good, anchor);
        }
    }
    // No points from a customer whose mood has run out: a grade 1 dish for one with a single heart
    // takes it to 0 and returns false.
    if (mMood < 1) return false;
    if (host) {
        host->AddScore(points, this);
        host->PopupScore(PopupPoint(), PlusText(points));
    }
    return true;
}

Vector2 cCustomer::GetReactionAnchor() {
    cCustomerHost* host = Host();
    const float h = host ? float(host->ReactionImageHeight()) : 0.0f;
    // Centred over the sprite box: position 300, box offset -40 and width 80 give x = 300. With a
    // picture 30 high, y = 400 becomes 400 - 140 - 60 = 200.
    return Vector2(mSprite.GetBoxPosition().x + GetPosition().x + mSprite.GetBoxSize().x / 2.0f,
                   GetPosition().y - 140.0f - 2.0f * h);
}

void cCustomer::ReactGood() {
    mState = kCustReacting;
    if (mFoot) {
        PlayGoodReaction();
    } else {
        PlayAnim(0, mDirection, false, false, true);
        if (cCustomerHost* host = Host(); host && mProto && !mProto->soundHappy.empty())
            host->PlaySound(mProto->soundHappy);
    }
    ChangeMood(kMoodPerHeart);
}

// The mood is lowered now but acted on when the animation ends: at 0 the handler for kCustReacting
// decides the end of the visit.
void cCustomer::ReactBad() {
    mState = kCustReacting;
    if (mFoot) {
        PlayBadReaction();
    } else {
        PlayAnim(0, mDirection, false, false, true);
        if (cCustomerHost* host = Host(); host && mProto && !mProto->soundAngry.empty())
            host->PlaySound(mProto->soundAngry);
    }
    ChangeMood(-kMoodPerHeart);
    if (cCustomerHost* host = Host()) host->CountBadReaction(GetPosition());
}

void cCustomer::AddMoodHearts(int32_t hearts) {
    ChangeMood(hearts * kMoodPerHeart);
    // However many hearts are lost, it counts as one bad reaction.
    if (hearts < 0)
        if (cCustomerHost* host = Host()) host->CountBadReaction(GetPosition());
}

void cCustomer::GainDanceHeart() {
    ChangeMood(kMoodPerHeart);
    cCustomerHost* host = Host();
    if (host) host->PopupHeart(PopupPoint(), PlusText(mDanceHearts));
    // Cleared after the popup, so the next JoinSong starts from 0 and shows "+1" again.
    mDanceHearts = 0;
    if (host) host->OnDance(GetMood(), GetPosition());
}

bool cCustomer::WantsNoMoreWishes() const {
    const int32_t wantMax = mProto ? mProto->wantMax : 0;
    // The test is "greater than": with wantMax 3 a customer with three wishes done still starts a
    // fourth, and stops at 4.
    if (mWishCount > wantMax || mMood <= 0) return true;
    // After closing time nobody starts a new wish: the visit draws to its end.
    if (cCustomerHost* host = Host(); host && host->LevelTimeOver()) return true;
    // The visit ends for both: a partner without mood or past the limit stops this customer's
    // wishes too.
    return mPartner && (mPartner->mMood <= 0 || mPartner->mWishCount > wantMax);
}

// A food wish can be repeated when the host reports the requested plate as done, a charge wish
// when its station can reserve another portion; other types cannot.
bool cCustomer::CanRepeatFinishedWish() {
    if (!mFinishedWish) return false;
    cCustomerHost* host = Host();
    if (mFinishedWish->type == kActionFood) return host && host->IsPlateRequestDone(this, mLastValue);
    if (mFinishedWish->type == kActionCharge) return mFinishedWish->item && mFinishedWish->item->CanReservePortion();
    return false;
}

cGameAction* cCustomer::SingableKaraoke() {
    cCustomerHost* host = Host();
    cGameAction* karaoke = host ? host->SpecialAction(CustomerSpecial::KaraokeUse) : nullptr;
    if (karaoke && !karaoke->target) {
        // A stage that names nothing: nobody sings, the visit ends as usual.
        host->ReportDataError("wish \"" + karaoke->name + "\" names no stage");
        return nullptr;
    }
    return karaoke;
}

// Called again and again until the group is ready. It brings the customer back to its table, lets
// the leader wait for the partner, and then ends the visit in one of three ways: last group,
// karaoke, or plain leaving.
void cCustomer::DecideAfterWishes() {
    cCustomerHost* host = Host();
    if (!host) return;
    if (!mSeat) {
        if (mState <= kCustUsing) LeaveWithPartner();
        return;
    }
    if (!SitsAtSeat()) {
        WalkToSeat();
        DropWish();
        return;
    }
    if (!SeatIsTable()) {
        // A group at a waiting seat waits for a table while it has patience; one without any
        // gives up and goes home (waiting on with no mood left, it would never leave and the
        // level would never end).
        if (mMood <= 0 || (mPartner && mPartner->mMood <= 0)) {
            LeaveWithPartner();
            return;
        }
        StartPause();
        return;
    }
    // The partner never ends the visit itself; its pausing is the sign the leader waits for.
    if (!IsLeader()) {
        StartPause();
        return;
    }
    if (mPartner && !(WantsNoMoreWishes() &&
                      (mPartner->mState == kCustPausing || mPartner->mState == kCustIdle) &&
                      mPartner->GetOwner() == mSeat)) {
        StartPause();
        return;
    }
    cItem* table = SeatTable();
    // Nobody queues and nobody else will come. This is tested before karaoke, so the last group
    // goes home without singing.
    if (host->IsSeatQueueFree() && host->ArrivalsOver()) {
        ScoreVisit();
        LeaveTrash();
        host->TableTakeBill(table, this, true);
        LeaveWithPartner();
    } else if (cGameAction* karaoke = SingableKaraoke();
               karaoke && IsVeryHappy() && (!mPartner || mPartner->IsVeryHappy())) {
        const int32_t need = mPartner ? 2 : 1;
        // Both must fit on the stage. If not, nothing has been scored or paid yet, and the leader
        // can simply try again after a pause.
        if (customer_slots::FreeCount(karaoke->target, kSlotCustomer) < need) {
            StartPause();
            return;
        }
        // Scored before SetWish resets the grade to 2; trash and bill come before SetSeat, which
        // takes away the table they refer to.
        ScoreVisit();
        LeaveTrash();
        host->TableTakeBill(table, this, false);
        for (cCustomer* c : {this, mPartner}) {
            if (!c) continue;
            c->KillFoot();
            c->SetSeat(nullptr);
            c->SetWish(karaoke, true);
        }
    } else {
        ScoreVisit();
        LeaveTrash();
        if (mMood > 0 && (!mPartner || mPartner->mMood > 0)) {
            host->TableTakeBill(table, this, false);
        } else {
            // One unhappy guest is enough for the table not to pay. The loss is shown at the
            // leader if it has no mood left or is alone, else at the partner.
            host->CountLostCustomer(mMood <= 0 || !mPartner ? GetPosition() : mPartner->GetPosition());
            host->TableSetCleaning(table);
        }
        LeaveWithPartner();
    }
    // All three endings come here, so the group is taken off the seated count once; the waiting
    // branches above return earlier and keep it counted.
    if (IsLeader() && mCountedSeating) {
        host->ChangeSeatingCustomers(-1);
        mCountedSeating = false;
    }
}

void cCustomer::ScoreVisit() {
    cCustomerHost* host = Host();
    if (!host) return;
    const int32_t index = host->CustomerKindIndex(GetSubType());
    host->OnCustomerServed(index, mLastGrade, GetMood(), GetPosition());
    // A pair is also reported as a group, with both grades and both moods, so this must run while
    // the partner's last grade is still in place.
    if (mPartner && IsLeader())
        host->OnGroupServed(mLastGrade, mPartner->mLastGrade, GetMood(), mPartner->GetMood(), GetPosition());
    const bool top = GetMoodLevel() >= 5;
    host->CountServedInProfile(top);
    if (top) host->CountTopMoodCustomer(GetPosition());
}

void cCustomer::LeaveTrash() {
    // Has to be called while the group still holds its seat; afterwards no table is found and
    // nothing is left behind.
    if (cItem* table = SeatTable())
        if (cCustomerHost* host = Host()) host->TableLeaveTrash(table);
}
