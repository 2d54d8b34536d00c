// The want item: its wish, wish states and the service protocol.
#include "game/stations/cWantItem.h"

#include <algorithm>
#include <cmath>

#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "game/level/cGameAction.h"
#include "game/proto/cItemProto.h"
#include "game/save/cSaveStream.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/WorldView.h"

namespace {

// Wish kinds that carry no tip: table, karaoke, bill, charge, clean.
bool KindHasTip(int kind) { return kind != 0 && kind != 7 && kind != 8 && kind != 9 && kind != 11; }

// Bounds of values read from a save record.
constexpr int32_t kMaxLoadedTimer = 1000000;
constexpr int32_t kMaxLoadedHearts = 100;

bool MinigameOpen() { return gCurrentGame != nullptr && gCurrentGame->openMinigame != nullptr; }

}  // namespace

void cWantItem::Init() {
    cItem::Init();
    // Stays null when the prototype is not a cChargeProto; GetBubblePoint then uses a zero icon
    // offset.
    mChargeProto = dynamic_cast<cChargeProto*>(mProto);
}

void cWantItem::TickBonus() {
    // One heart is worth 10000 on this timer, so at 10 per Update a coin lasts 1000 updates.
    if (mBonusTimer > 0) mBonusTimer -= 10;
}

void cWantItem::Update() {
    cObject::Update();
    TickBonus();
}

Vector2 cWantItem::GetBubblePoint() const {
    const Vector2 icon = mChargeProto != nullptr ? Vector2(mChargeProto->iconX, mChargeProto->iconY) : Vector2();
    return Vector2(mPosition.x + icon.x, mPosition.y + icon.y);
}

void cWantItem::SetWish(cGameAction* wish, bool resetBonus) {
    mWish = wish;
    // Without a reset the new wish inherits what is left of the old tip, still running down.
    if (resetBonus) {
        mBonusTimer = 0;
        mBonusHearts = 0;
    }
    if (wish != nullptr) {
        mWishState = kWantWishing;
        if (resetBonus && KindHasTip(wish->kind)) {
            for (int32_t i = 0; i < GetSlotCount(); ++i) {
                cObject* o = GetSlotObject(i);
                if (o == nullptr || o->GetTypeCode() != kObjCustomer) continue;
                if (auto* customer = dynamic_cast<cCustomer*>(o)) mBonusHearts += customer->GetMoodLevel();
            }
            // Two customers with mood levels 3 and 4 give 7 hearts and a timer of 70000, which
            // GetBonus turns into 175 points at the start.
            mBonusTimer = mBonusHearts * 10000;
        }
        if (gCurrentGame != nullptr && !MinigameOpen()) {
            int32_t x = 0, y = 0;
            GetBubbleScreenPos(x, y);
            Tutorial().FireEvent(19, wish->kind, x, y, wish);
        }
    } else {
        mWishState = kWantNone;
    }
    // Draw grows the bubble in from this timer, so each newly set wish grows in from the start.
    mWishTimer = 0;
}

int32_t cWantItem::GetBonus() const {
    if (mWishState < kWantWishing || mWishState > kWantFinished) return 0;
    // Integer division drops the remainder: a timer of 400 gives 1 point, 390 gives 0.
    return mBonusTimer > 0 && mBonusHearts > 0 ? mBonusTimer * 25 / 10000 : 0;
}

void cWantItem::GetBubbleScreenPos(int32_t& x, int32_t& y) const {
    const Vector2 point = GetBubblePoint();
    const float bubbleHeight = float(BubbleHeight());
    const Vector2 screen = PublishedWorldView().ToScreen(Vector2(point.x, point.y - bubbleHeight));
    x = int32_t(std::lrintf(screen.x));
    y = int32_t(std::lrintf(screen.y));
}

void cWantItem::OnWishQueued(int32_t queueNumber, bool flag) {
    mQueueNumber = queueNumber;
    // In kWantQueued both IsWaitingForWaiter and IsCancellable are false, so HitTest ignores the
    // bubble; kWantServing leaves it clickable for cancelling.
    mWishState = flag ? kWantQueued : kWantServing;
    if (gCurrentGame != nullptr && !MinigameOpen() && mWish != nullptr) {
        int32_t x = 0, y = 0;
        GetBubbleScreenPos(x, y);
        Tutorial().FireEvent(21, mWish->kind, x, y);
    }
}

// The wish, its tip and its timer stay as they are, so the item can be queued again and its bubble
// does not grow in anew.
void cWantItem::OnWishCancelled(bool) {
    mQueueNumber = 0;
    mWishState = kWantWishing;
}

void cWantItem::OnServiceStarted() { mWishState = kWantServing; }

void cWantItem::SetQueueIndex(int32_t index) { mQueueNumber = index; }

bool cWantItem::IsQueuedForWaiter() { return mWishState == kWantServing; }

void cWantItem::ResetWish() {
    mWish = nullptr;
    mBonusTimer = 0;
    mBonusHearts = 0;
    mWishState = kWantNone;
    mWishTimer = 0;
    mFinishedWish = nullptr;
}

void cWantItem::ClearWish() {
    // The level is told while the wish is still set; ResetWish then clears the item's own side.
    if (gCurrentGame != nullptr) gCurrentGame->RemoveWaiterTask(this, 0, false);
    ResetWish();
}

void cWantItem::CompleteWish() {
    if (gCurrentGame != nullptr) {
        // Must come before ResetWish, which nulls mWish and clears the state, timer and hearts
        // that GetBonus reads.
        gCurrentGame->AwardWish(this, mWish);
        gCurrentGame->RemoveWaiterTask(this, 0, true);
    }
    ResetWish();
}

void cWantItem::OnWaiterArrived() {
    // Set before the call, so the level already finds the item in kWantWaiterHere.
    mWishState = kWantWaiterHere;
    if (gCurrentGame != nullptr) gCurrentGame->OnObjectReached(this);
}

// The base item accepts any service and ignores the grades; a subclass that can refuse one
// overrides this, as cTable does.
bool cWantItem::ReceiveService(int32_t, int32_t, int32_t, int32_t) {
    mWishState = kWantServing;
    return true;
}

bool cWantItem::IsWaitingForWaiter() { return mWishState == kWantWishing; }

bool cWantItem::IsCancellable() { return mWishState == kWantServing; }

bool cWantItem::HasFinishedWish() { return mFinishedWish != nullptr; }

void cWantItem::FinishWish() {
    if (gCurrentGame != nullptr && !MinigameOpen() && mWish != nullptr) {
        int32_t x = 0, y = 0;
        GetBubbleScreenPos(x, y);
        Tutorial().FireEvent(23, mWish->kind, x, y);
    }
    // mWish stays set beside mFinishedWish; both are dropped together in ResetWish.
    mFinishedWish = mWish;
    mQueueNumber = 0;
    mWishState = kWantFinished;
}

void cWantItem::TickWishTimer() { mWishTimer += 10; }

// Load reads the fields in exactly this order, so a change here needs the same change there.
// mChargeProto is left out because Init derives it from the prototype.
void cWantItem::Save(cSaveStream& s) {
    cItem::Save(s);
    s.WriteTag("want_item_beg");
    s.WriteInt(mQueueNumber);
    s.WriteInt(mWishTimer);
    WriteActionRef(s, mWish);
    WriteActionRef(s, mFinishedWish);
    s.WriteByte(uint8_t(mWishState));
    s.WriteInt(mBonusTimer);
    s.WriteInt(mBonusHearts);
    s.WriteTag("want_item_end");
}

void cWantItem::Load(cSaveStream& s) {
    cItem::Load(s);
    // Without the opening tag the wish fields keep their present values.
    if (!s.ReadTag("want_item_beg")) return;
    s.ReadInt(mQueueNumber);
    s.ReadInt(mWishTimer);
    if (gCurrentGame != nullptr) {
        mWish = ReadActionRef(s, gCurrentGame->actions);
        mFinishedWish = ReadActionRef(s, gCurrentGame->actions);
    } else {
        // Without a level the two references are still read, against an empty table, so that the
        // fields after them are taken from the right place.
        const cActionTable none;
        mWish = ReadActionRef(s, none);
        mFinishedWish = ReadActionRef(s, none);
    }
    uint8_t state = 0;
    s.ReadByte(state);
    // A state byte above 5 becomes kWantNone.
    mWishState = state <= kWantFinished ? int32_t(state) : kWantNone;
    s.ReadInt(mBonusTimer);
    s.ReadInt(mBonusHearts);
    s.ReadTag("want_item_end");
    // A damaged record must not overflow the timers and the tip later.
    mWishTimer = std::clamp(mWishTimer, 0, kMaxLoadedTimer);
    // The bounds agree with each other: 100 hearts at 10000 each make 1000000, and that times 25
    // in GetBonus still fits an int32_t.
    mBonusTimer = std::clamp(mBonusTimer, 0, kMaxLoadedTimer);
    mBonusHearts = std::clamp(mBonusHearts, 0, kMaxLoadedHearts);
}
