// Customer: construction, prototype, animations, walking and the save record.
#include "game/actors/cCustomer.h"

#include <bit>
#include <cmath>

#include "game/actors/cCustomerHost.h"
#include "game/level/cGame.h"
#include "game/proto/cCustomerProto.h"
#include "game/save/cSaveStream.h"
#include "gui/math/GameRandom.h"

namespace {

// The frame animation of an action in a direction row: stand actions by row, body actions
// whatever the row.
const cAnimDef* AnimOf(const cCustomerProto* proto, int32_t action, int32_t row) {
    // Action numbers run through two tables: the stand actions first, then the body actions, whose
    // index starts again at 0. The result points into the prototype, so it must not outlive it.
    if (proto == nullptr || action < 0 || row < 0 || row >= kCustomerStayRows) return nullptr;
    if (action < kCustomerStayActions) return &proto->stayAnim[row][action];
    if (action - kCustomerStayActions < kCustomerBodyActions) return &proto->bodyAnim[action - kCustomerStayActions];
    return nullptr;
}

void WriteFloat(cSaveStream& s, float value) { s.WriteInt(std::bit_cast<int32_t>(value)); }

// When the read fails, the value keeps what it held before.
void ReadFloat(cSaveStream& s, float& value) {
    int32_t bits = 0;
    if (s.ReadInt(bits)) value = std::bit_cast<float>(bits);
}

bool Exists(const cAnimDef* def) { return def != nullptr && def->image != nullptr; }

// A percentage drawn from the world's generator.
int32_t DrawPercent() { return int32_t((gRand.Step() * 100u) >> 15); }

}  // namespace

cCustomerHost::~cCustomerHost() = default;

namespace {
cCustomerHost* gInstalledHost = nullptr;
}

// An installed host takes precedence over the level's. Installing null brings the level's host
// back; the pointer is only kept and not deleted here, so its owner must reset it before
// destroying the host.
cCustomerHost* GetCustomerHost() { return gInstalledHost ? gInstalledHost : LevelCustomerHost(); }

void SetCustomerHost(cCustomerHost* host) { gInstalledHost = host; }

cCustomer::cCustomer() {
    mArriveRadius = 0.5f;
    SetFlag(kFlagNoOwnerFind, true);
}

cCustomer::~cCustomer() = default;

cCustomerHost* cCustomer::Host() const { return GetCustomerHost(); }

void cCustomer::SetEntry(int32_t seatIndex, float entryFraction, int32_t entryPathFlag) {
    mSeatIndex = seatIndex;
    mEntryFraction = entryFraction;
    mEntryPathFlag = entryPathFlag;
}

void cCustomer::Init() {
    cCharacter::Init();
    cCustomerHost* host = Host();
    mProto = host ? host->FindCustomerProto(GetSubType()) : nullptr;
    if (mProto == nullptr) {
        // Nothing to draw or walk with: the customer never enters.
        if (host) host->ReportDataError("customer kind \"" + GetSubType() + "\" has no prototype");
        Kill();
        return;
    }
    mSpeed = mProto->speed;
    // The restart flag is needed because action and direction equal the current ones, and PlayAnim
    // would otherwise return without setting an animation. The measurements below are taken from
    // the sprite it sets up.
    PlayAnim(mAction, mDirection, true, false, true);
    const Vector2 box = mSprite.GetBoxPosition();
    const Vector2 boxSize = mSprite.GetBoxSize();
    const Vector2 picture = mSprite.GetPictureOffset();
    const Vector2 pictureSize = mSprite.GetPictureSize();
    // Corners 0 and 1 are offsets from the picture's left edge, 2 and 3 from its right edge. A box
    // at 20 with width 60 in a picture at 5 with width 100 gives 15 on the left and 80 - 105 = -25
    // on the right.
    mSelectionPolygon[0].x = mSelectionPolygon[1].x = box.x - picture.x;
    mSelectionPolygon[2].x = mSelectionPolygon[3].x = (box.x + boxSize.x) - (picture.x + pictureSize.x);
}

void cCustomer::PruneDeadLinks() {
    cCharacter::PruneDeadLinks();
    // Clearing dead partners and feet here lets the other methods get by with a null test.
    if (mPartner && !mPartner->IsAlive()) mPartner = nullptr;
    if (mFoot && !mFoot->IsAlive()) mFoot = nullptr;
}

void cCustomer::SetHighlight(bool on) {
    cCharacter::SetHighlight(on);
    if (mFoot) mFoot->SetHighlight(on);
}

bool cCustomer::HasAnimImage() const { return Exists(mSprite.GetDef()); }

// Picks the animation for the action and direction, gives it to the body and, for body actions, to
// the foot. If no row has a picture, it returns without changing anything, so the old action goes
// on. Action, direction and row are stored last, because the decision whether to start anew
// compares with the old ones.
void cCustomer::PlayAnim(int32_t action, int32_t direction, bool loop, bool backward, bool restart) {
    if (!restart && direction == mDirection && action == mAction) return;
    int32_t row = 0;
    bool flip = false;
    GetCustomerAnimMapping(direction, row, flip);
    const cAnimDef* def = AnimOf(mProto, action, row);
    if (!Exists(def)) {
        def = nullptr;
        // The row has no picture, so the first row that has one stands in, unmirrored since the
        // flip belonged to the row asked for.
        for (int32_t r = 0; r < kCustomerStayRows && def == nullptr; ++r) {
            if (Exists(AnimOf(mProto, action, r))) {
                def = AnimOf(mProto, action, r);
                row = r;
                flip = false;
            }
        }
        if (def == nullptr) return;
    }
    bool start = restart;
    // The start flag stays false only when the same action goes on in another row and a picture is
    // already shown, as when a walking customer turns. This must be worked out before SetAnimSet,
    // after which HasAnimImage would tell of the new animation.
    if (!restart) start = !HasAnimImage() || action != mAction || row == mDirectionRow;
    mSprite.SetAnimSet(def, 1);
    mSprite.Play(0, loop, backward, start, start, 0);
    mSprite.SetScale(1.0f);
    // The foot has animations for body actions only, indexed from the first of them. mProto cannot
    // be null here, since an animation was found in it.
    if (mFoot && action >= kCustomerStayActions) {
        cSprite& foot = mFoot->GetSprite();
        foot.SetAnimSet(&mProto->footAnim[action - kCustomerStayActions], 1);
        foot.Play(0, loop, backward, start, start, 0);
        foot.SetScale(1.0f);
    }
    cCharacter::SetFlipX(flip);
    if (mFoot) mFoot->SetFlipX(flip);
    mAction = action;
    mDirection = direction;
    mDirectionRow = row;
}

bool cCustomer::ContinueIntroAnim() {
    if (!mFoot) return false;
    static constexpr struct {
        int32_t from, to;
        bool loop;
    } kFollowUps[] = {{9, 4, true},    {10, 11, false}, {12, 13, false}, {14, 15, false},
                      {16, 17, false}, {22, 23, true},  {24, 25, true}};
    // Each pair leads from an intro to its main action, such as 14 to 15 for the strong good
    // reaction. False means that the current action has no follow-up.
    for (const auto& f : kFollowUps) {
        if (f.from != mAction) continue;
        PlayAnim(f.to, mDirection, f.loop, false, false);
        return true;
    }
    return false;
}

void cCustomer::PlayRandomIdle() {
    if (!mFoot) {
        // A customer without a foot object has just the stand action 0 as its idle.
        PlayAnim(0, mDirection, true, false, false);
        return;
    }
    // One draw always happens, the second only below 30 and with idles to choose from. Changing
    // this order would change what later draws from the shared generator give.
    const int32_t p = DrawPercent();
    const int32_t idles = mProto ? mProto->idleCount : 0;
    if (p < 30 && idles >= 1) {
        // Scales the draw to 0..idles-1: with 4 idles a draw of 20000 gives 80000 / 32768 = 2,
        // which plays action 5 if it has a picture. The 64-bit product cannot overflow.
        const int32_t k = int32_t((int64_t(idles) * gRand.Step()) / 32768);
        const auto has = [&](int32_t action) { return Exists(AnimOf(mProto, action, mDirectionRow)); };
        if (k == 1) {
            // Action 9 plays once because it is the intro of 4, which ContinueIntroAnim then
            // loops. Without it, 4 is played directly, or 3 if that is missing too.
            if (has(9)) PlayAnim(9, mDirection, false, false, false);
            else PlayAnim(has(4) ? 4 : 3, mDirection, true, false, false);
            return;
        }
        // Choices 2 to 5 map to actions 5 to 8; choice 0, a higher one or a missing picture falls
        // back to the plain idle 3.
        const int32_t action = k >= 2 && k <= 5 && has(3 + k) ? 3 + k : 3;
        PlayAnim(action, mDirection, true, false, false);
        return;
    }
    PlayAnim(3, mDirection, true, false, false);
}

namespace {

// The reaction of a family: the sound, then a half-and-half choice of its strong or mild
// animation ("_in" first when it exists).
void PlayReaction(cCustomer& c, const cCustomerProto* proto, const std::string& sound, int32_t strong,
                  int32_t mild) {
    if (cCustomerHost* host = GetCustomerHost(); host && !sound.empty()) host->PlaySound(sound);
    const int32_t p = DrawPercent();
    const int32_t main = p < 50 ? strong : mild;
    // The sound has played and the draw is spent by now, even if the chosen animation has no
    // picture and the customer keeps its current one.
    if (!Exists(AnimOf(proto, main, 0))) return;
    // The intro sits one number below its main action, 14 before 15 or 12 before 13, matching the
    // pairs in ContinueIntroAnim.
    const int32_t intro = main - 1;
    c.PlayAnim(Exists(AnimOf(proto, intro, 0)) ? intro : main, c.GetDirection(), false, false, false);
}

}  // namespace

void cCustomer::PlayGoodReaction() {
    PlayReaction(*this, mProto, mProto ? mProto->soundHappy : std::string(), 15, 11);
}

void cCustomer::PlayBadReaction() {
    PlayReaction(*this, mProto, mProto ? mProto->soundAngry : std::string(), 17, 13);
}

bool cCustomer::WalkStep() {
    const bool walking = cCharacter::WalkStep();
    if (walking) {
        const Vector2& v = mVelocity;
        // The last step to a way point can be tiny, and a zero vector would count as right, so the
        // customer keeps facing as before unless one axis exceeds 0.1.
        const int32_t direction =
            std::fabs(v.x) > 0.1f || std::fabs(v.y) > 0.1f ? DirectionOfVector(v) : mDirection;
        PlayAnim(1, direction, true, false, false);
    }
    return walking;
}

// The record has no field names, so Load must read the same fields in the same order. The constant
// zeros hold places that Load reads and drops; taking one out would shift everything behind it.
void cCustomer::Save(cSaveStream& s) {
    cCharacter::Save(s);
    s.WriteTag("char_beg");
    s.WriteInt(mAge);
    s.WriteInt(mTimerA);
    s.WriteInt(0);
    s.WriteByte(uint8_t(mDirection));
    s.WriteByte(uint8_t(mDirectionRow));
    s.WriteByte(uint8_t(mAction));
    s.WriteByte(uint8_t(mState));
    s.WriteInt(mSeatIndex);
    WriteFloat(s, mEntryFraction);
    s.WriteByte(uint8_t(mEntryPathFlag != 0));
    s.WriteInt(mQueueNumber);
    s.WriteInt(mMood);
    s.WriteByte(uint8_t(mServable));
    for (int i = 0; i < 4; ++i) WriteFloat(s, 0.0f);
    s.WriteInt(mWishCount);
    WriteFloat(s, mQueueSpot.x);
    WriteFloat(s, mQueueSpot.y);
    s.WriteInt(mQueueSpotIndex);
    s.WriteByte(uint8_t(mInSeatQueue));
    s.WriteByte(uint8_t(mLastGrade));
    s.WriteInt(mLastValue);
    s.WriteByte(0);
    s.WriteInt(mWishTimer);
    s.WriteByte(uint8_t(mAtWaitingSeat));
    s.WriteInt(mDanceHearts);
    s.WriteInt(mBonusTimer);
    s.WriteInt(mBonusHearts);
    s.WriteTag("char_end");
}

void cCustomer::Load(cSaveStream& s) {
    cCharacter::Load(s);
    s.ReadTag("char_beg");
    int32_t unused = 0;
    uint8_t b = 0;
    float f = 0.0f;
    s.ReadInt(mAge);
    s.ReadInt(mTimerA);
    s.ReadInt(unused);
    // Bytes of a damaged stream are kept inside the ranges the customer works with.
    s.ReadByte(b);
    // The remainder brings a value into range, so 10 becomes 2; valid directions 0 to 7 stay as
    // they are.
    mDirection = b % 8;
    s.ReadByte(b);
    mDirectionRow = b % kCustomerStayRows;
    s.ReadByte(b);
    mAction = b % (kCustomerStayActions + kCustomerBodyActions);
    s.ReadByte(b);
    // An unknown state is not wrapped but sent back to entering, the start of the visit.
    mState = b <= kCustPassingExit ? int32_t(b) : int32_t(kCustEntering);
    s.ReadInt(mSeatIndex);
    // Anything other than 1 counts as seat 0.
    mSeatIndex = mSeatIndex == 1 ? 1 : 0;
    ReadFloat(s, mEntryFraction);
    s.ReadByte(b);
    mEntryPathFlag = b != 0;
    s.ReadInt(mQueueNumber);
    s.ReadInt(mMood);
    SetMoodPoints(mMood);
    s.ReadByte(b);
    mServable = b != 0;
    // Steps over the four zeros Save writes; f is not used afterwards.
    for (int i = 0; i < 4; ++i) ReadFloat(s, f);
    s.ReadInt(mWishCount);
    ReadFloat(s, mQueueSpot.x);
    ReadFloat(s, mQueueSpot.y);
    s.ReadInt(mQueueSpotIndex);
    s.ReadByte(b);
    mInSeatQueue = b != 0;
    s.ReadByte(b);
    mLastGrade = b;
    s.ReadInt(mLastValue);
    s.ReadByte(b);
    s.ReadInt(mWishTimer);
    s.ReadByte(b);
    mAtWaitingSeat = b != 0;
    s.ReadInt(mDanceHearts);
    s.ReadInt(mBonusTimer);
    s.ReadInt(mBonusHearts);
    s.ReadTag("char_end");
}
