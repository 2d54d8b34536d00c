// The waiter: tasks and their state machine, hand items, idle animations.
#include "game/actors/cWaiter.h"

#include <cmath>

#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cWaiterProto.h"
#include "game/save/cSaveStream.h"
#include "game/world/cWorld.h"
#include "gui/data/IniRead.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/sSoundTable.h"


cWaiter::cWaiter() = default;

void cWaiter::LoadFromIni(const std::string& file, const std::string& section) {
    cObject::LoadFromIni(file, section);
    mSpeed = IniReadFloat(file, section, "speed");
}

void cWaiter::Init() {
    cCharacter::Init();
    // A sub type naming no waiter prototype leaves him without pictures; the level refuses such
    // a map when it is set up.
    mProto = dynamic_cast<cWaiterProto*>(FindProtoByName(mSubType));
    mArriveRadius = 0.5f;
    // Forced, because the arguments are the members' own values and PlayAnim would otherwise take
    // the request as already showing and give the sprite nothing.
    PlayAnim(mAction, mDirection, mLeftHandBusy, mRightHandBusy, true, false, true);
}

void cWaiter::ResolveLinks() {
    // Wherever he stands when links are resolved becomes his home; Load replaces it with the saved
    // one.
    mHome = mPosition;
    mState = kWaiterAtHome;
    cCharacter::ResolveLinks();
}

// Only stores the two pointers; the state and the return wish stay as they are.
void cWaiter::SetTask(cObject* object, cGameAction* wish) {
    mTask = object;
    mWish = wish;
}

void cWaiter::PruneDeadLinks() {
    cCharacter::PruneDeadLinks();
    // The dead task is still handed to CancelTask, so this must run before the object is freed.
    if (mTask != nullptr && !mTask->IsAlive()) CancelTask(mTask);
}

// ---- Animations ----

const WaiterAnimSet* cWaiter::CurrentSet() const {
    // Only actions from 0 to kWaiterIdle0 have sets per direction; later ones are single
    // animations, for which there is no set and null is returned.
    if (mProto == nullptr || mAction > kWaiterIdle0 || mAction < 0) return nullptr;
    if (mDrawnDirection < 0 || mDrawnDirection >= kWaiterDirections) return nullptr;
    return &mProto->sets[mDrawnDirection][mAction];
}

bool cWaiter::IsAnimValid() const {
    if (mProto == nullptr) return false;
    if (mAction <= kWaiterIdle0) {
        const WaiterAnimSet* set = CurrentSet();
        return set != nullptr && set->enabled != 0;
    }
    // Relies on kWaiterGet following kWaiterIdle0 directly in the action order. A gap between them
    // would make this index negative.
    const int32_t single = mAction - kWaiterGet;
    return single < kWaiterSingles && mProto->singles[single].image != nullptr;
}

void cWaiter::PlayAnim(int32_t action, int32_t direction, int32_t leftBusy, int32_t rightBusy, bool loop,
                       bool backward, bool force) {
    // A request outside the known actions is ignored and the running animation goes on.
    if (mProto == nullptr || action < 0 || action > kWaiterIdle5) return;
    // Single animations have one picture row for all directions, so mirroring is switched off and
    // the drawn direction set to 4. The asked direction and hand flags are still stored, so the
    // next directional animation faces the right way. There is no check for an unchanged request
    // here: asking for the same action again restarts it.
    if (action >= kWaiterGet) {
        cObject::SetFlipX(false);
        mSprite.SetAnimSet(&mProto->singles[action - kWaiterGet], 1);
        mSprite.Play(0, loop, backward, true, true, 0);
        mDrawnDirection = 4;
        mAction = action;
        mDirection = direction;
        mLeftHandBusy = leftBusy;
        mRightHandBusy = rightBusy;
        return;
    }
    // Loop and backward are not compared, so a request that differs only in those is dropped
    // unless forced. This also lets WalkStep ask for the walk on each step without restarting it.
    if (!force && action == mAction && direction == mDirection && leftBusy == mLeftHandBusy &&
        rightBusy == mRightHandBusy)
        return;
    int setDirection = 4;
    bool mirrored = false;
    GetCustomerAnimMapping(direction, setDirection, mirrored);
    // When the mapped direction has no pictures, the first enabled one in index order is used,
    // unmirrored. If 2 is disabled and 0 is too, 1 is tried next. With none enabled the method
    // returns before any member changes.
    if (mProto->sets[setDirection][action].enabled == 0) {
        setDirection = -1;
        for (int d = 0; d < kWaiterDirections && setDirection < 0; ++d)
            if (mProto->sets[d][action].enabled != 0) setDirection = d;
        if (setDirection < 0) return;
        mirrored = false;
    }
    const WaiterAnimSet& set = mProto->sets[setDirection][action];
    // Must be fetched before mAction and mDrawnDirection are overwritten below, since CurrentSet
    // reads both.
    const WaiterAnimSet* old = CurrentSet();
    // Only a body of this action's sets already on the sprite goes on from where it is (the
    // picture the map gave him before his first animation does not).
    bool showsAction = false;
    // Looks through all directions, so turning while walking still counts as the same action and
    // keeps the step.
    for (int d = 0; d < kWaiterDirections; ++d) showsAction = showsAction || mSprite.GetDef() == &mProto->sets[d][action].body;
    const bool continuing = action == mAction && IsAnimValid() && showsAction;
    const bool oldHadHand = old != nullptr && old->enabled != 0 && old->handEnabled != 0;
    // Picks between two hand pictures, 0 for an empty right hand and 1 for a full one. The left
    // flag is stored but does not affect the picture.
    const int busy = rightBusy != 0 ? 1 : 0;

    mSprite.SetFlipX(mirrored);
    mHandSprite.SetFlipX(mirrored);
    // Same action: the body goes on from where it was (a turn keeps the step).
    mSprite.SetAnimSet(&set.body, 1);
    mSprite.Play(0, loop, backward, !continuing, !continuing, 0);
    if (set.handEnabled != 0) {
        // The hand also restarts when the previous set had none, because its sprite then has no
        // position in this action to go on from.
        const bool restartHand = !continuing || !oldHadHand;
        mHandSprite.SetAnimSet(&set.rightHand[busy], 1);
        mHandSprite.Play(0, loop, backward, restartHand, restartHand, 0);
    }
    cObject::SetFlipX(mirrored);
    mAction = action;
    mDirection = direction;
    mDrawnDirection = setDirection;
    mLeftHandBusy = leftBusy;
    mRightHandBusy = rightBusy;
}

// Idles 1 and 4 run in three parts: the lead-in forwards, the looping middle, then the lead-in
// backwards. Each call moves on one part. Both lead-ins share one action number, so mIdleSequence
// marks the backward one; with it set, the call falls through to a new choice instead of entering
// the middle again.
void cWaiter::PlayIdleAnim() {
    const auto play = [&](int32_t action, bool loop, bool backward) {
        PlayAnim(action, mDirection, mLeftHandBusy, mRightHandBusy, loop, backward);
    };
    if (mAction == kWaiterIdle1In && !mIdleSequence) return play(kWaiterIdle1, true, false);
    if (mAction == kWaiterIdle1) {
        play(kWaiterIdle1In, false, true);
        mIdleSequence = true;
        return;
    }
    if (mAction == kWaiterIdle4In && !mIdleSequence) return play(kWaiterIdle4, true, false);
    if (mAction == kWaiterIdle4) {
        play(kWaiterIdle4In, false, true);
        mIdleSequence = true;
        return;
    }
    mIdleSequence = false;
    ChooseIdleAction();
}

void cWaiter::ChooseIdleAction() {
    static constexpr int32_t kChoices[5] = {kWaiterIdle1In, kWaiterIdle2, kWaiterIdle3, kWaiterIdle4In, kWaiterIdle5};
    const int r = gRand.Next(100);
    int32_t action = kWaiterIdle0;
    // A special idle can only follow kWaiterIdle0. After any other action the choice is
    // kWaiterIdle0, so two specials never come back to back from here. A draw of 19 picks one of
    // the five; 20 keeps the plain idle.
    if (r < 20 && mAction == kWaiterIdle0) action = kChoices[gRand.Next(5)];
    // The lead-ins must not loop, since PlayIdleAnim continues them with their middle part.
    const bool once = action == kWaiterIdle1In || action == kWaiterIdle4In;
    PlayAnim(action, mDirection, mLeftHandBusy, mRightHandBusy, !once);
}

bool cWaiter::WalkStep() {
    // The base class moves him first, and the velocity read below is the one left by that step. A
    // velocity of (0.5, 0.5) keeps his facing, (1.2, 0) turns him.
    const bool walking = cCharacter::WalkStep();
    if (walking) {
        // Small moves (the last bit of a way point) keep the way he faces.
        if (std::fabs(mVelocity.x) > 0.9f || std::fabs(mVelocity.y) > 0.9f) mDirection = DirectionOfVector(mVelocity);
        PlayAnim(kWaiterMove, mDirection, mLeftHandBusy, mRightHandBusy, true);
    }
    return walking;
}

// ---- Hand items ----

void cWaiter::PickUpItem(int32_t kind, int32_t value) {
    WaiterHand& right = mHands[1];
    // Only the right hand, index 1, takes items. If it is full the call changes nothing, so the
    // caller has to empty it first.
    if (right.kind != kEmptyHand) return;
    right.kind = kind;
    right.value = value;
    if (kind != kEmptyHand) {
        // The loop setting is taken from the running sprite, so swapping the hand picture does not
        // turn a one-time animation into a looping one.
        const bool loop = (mSprite.Cursor().flags & kCursorLoop) != 0;
        // Single animations have no full-hand variant and would restart if played again, so only
        // the flag changes; the next directional animation shows the hand.
        if (mAction >= kWaiterGet)
            mRightHandBusy = 1;
        else
            PlayAnim(mAction, mDirection, mLeftHandBusy, 1, loop);
    }
}

void cWaiter::DropAllItems() {
    mHands[0] = WaiterHand();
    mHands[1] = WaiterHand();
    const bool loop = (mSprite.Cursor().flags & kCursorLoop) != 0;
    if (mAction >= kWaiterGet) {
        mLeftHandBusy = mRightHandBusy = 0;
    } else {
        PlayAnim(mAction, mDirection, 0, 0, loop);
    }
}

void cWaiter::DropItemKind(int32_t kind) {
    // Played before the hand is checked, so the sound is heard even if he holds something else.
    if (gSoundTable != nullptr) gSoundTable->Play("PUT_ITEM");
    if (mHands[1].kind != kind) return;
    mHands[1] = WaiterHand();
    if (mAction >= kWaiterGet)
        mRightHandBusy = 0;
    else
        PlayAnim(mAction, mDirection, mLeftHandBusy, 0, (mSprite.Cursor().flags & kCursorLoop) != 0);
}

void cWaiter::PutDownItem(int32_t kind, int32_t value) {
    // On a mismatch the sound is played here; on a match DropItemKind plays it. Either way it is
    // heard once and the wrong item stays in his hand.
    if (mHands[1].kind != kind || mHands[1].value != value) {
        if (gSoundTable != nullptr) gSoundTable->Play("PUT_ITEM");
        return;
    }
    DropItemKind(kind);
}

// ---- Save game ----

void cWaiter::Save(cSaveStream& s) {
    cCharacter::Save(s);
    s.WriteTag("waiter_beg");
    s.WriteInt(mStateTime);
    // Load picks these six values out by position, so the order here and its bytes indexes must
    // change together.
    for (int32_t value : {mDirection, mDrawnDirection, mAction, mLeftHandBusy, mRightHandBusy, mState})
        s.WriteByte(static_cast<uint8_t>(value));
    for (const WaiterHand& hand : mHands) {
        s.WriteByte(static_cast<uint8_t>(hand.kind));
        s.WriteInt(hand.value);
    }
    // The fraction is cut off: a home at 120.75 is saved as 120.
    s.WriteInt(static_cast<int32_t>(mHome.x));
    s.WriteInt(static_cast<int32_t>(mHome.y));
    s.WriteInt(mDish);
    s.WriteTag("waiter_end");
}

void cWaiter::Load(cSaveStream& s) {
    cCharacter::Load(s);
    // Everything up to the dish is read into locals first, so a stream that breaks off early
    // leaves this class's members untouched.
    uint8_t bytes[6] = {};
    int32_t stateTime = 0;
    if (!s.ReadTag("waiter_beg") || !s.ReadInt(stateTime)) return;
    for (uint8_t& b : bytes)
        if (!s.ReadByte(b)) return;
    WaiterHand hands[2];
    for (WaiterHand& hand : hands) {
        uint8_t kind = 0;
        if (!s.ReadByte(kind) || !s.ReadInt(hand.value)) return;
        // A kind beyond kEmptyHand is taken as an empty hand.
        hand.kind = kind <= kEmptyHand ? kind : kEmptyHand;
    }
    int32_t x = 0, y = 0, dish = -1;
    if (!s.ReadInt(x) || !s.ReadInt(y) || !s.ReadInt(dish)) return;
    // A damaged stream never leaves a direction, action or dish that indexes past a table.
    mStateTime = stateTime;
    mDirection = bytes[0] < 8 ? bytes[0] : 4;
    mDrawnDirection = bytes[1] < kWaiterDirections ? bytes[1] : 4;
    mAction = bytes[2] <= kWaiterIdle5 ? int32_t(bytes[2]) : int32_t(kWaiterIdle0);
    mLeftHandBusy = bytes[3] != 0 ? 1 : 0;
    mRightHandBusy = bytes[4] != 0 ? 1 : 0;
    static constexpr int32_t kKnownStates[] = {kWaiterAtHome,           kWaiterIdle,         kWaiterWalkingToServe,
                                               kWaiterServing,          kWaiterWalkingToCarry, kWaiterTakingPortion,
                                               kWaiterCarrying,         kWaiterPuttingDown,  kWaiterWalkingToStation,
                                               kWaiterRecharging,       kWaiterWalkingToKitchen, kWaiterTakingPlate,
                                               kWaiterCarryingPlate,    kWaiterPuttingPlate};
    // Idle is the fallback: a byte that matches none of the listed states leaves him idle. A new
    // state must be added to the list, or it will load as idle.
    mState = kWaiterIdle;
    for (int32_t known : kKnownStates)
        if (bytes[5] == known) mState = known;
    mHands[0] = hands[0];
    mHands[1] = hands[1];
    mHome = Vector2(static_cast<float>(x), static_cast<float>(y));
    // Valid dishes are 0 to 5; 6 or a negative number becomes -1.
    mDish = dish >= 0 && dish < 6 ? dish : -1;
    s.ReadTag("waiter_end");
}

void cWaiter::SaveLinks(cSaveStream& s) {
    cCharacter::SaveLinks(s);
    // LoadLinks looks for this exact text. Changing it on one side only would make loading stop
    // there, without task or wishes.
    s.WriteTag("link_cook_beg");
    cWorld::WriteObjectRef(s, mTask);
    WriteActionRef(s, mWish);
    WriteActionRef(s, mReturnWish);
    s.WriteTag("link_cook_end");
}

void cWaiter::LoadLinks(cSaveStream& s) {
    cCharacter::LoadLinks(s);
    if (!s.ReadTag("link_cook_beg")) return;
    mTask = mWorld != nullptr ? mWorld->ReadObjectRef(s) : nullptr;
    // Wishes are looked up among the current game's actions, so that game must be set before links
    // are loaded. Without one, both wishes keep their former values.
    if (gCurrentGame != nullptr) {
        mWish = ReadActionRef(s, gCurrentGame->actions);
        mReturnWish = ReadActionRef(s, gCurrentGame->actions);
    }
    s.ReadTag("link_cook_end");
}
