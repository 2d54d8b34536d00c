/*
 * Plays a shared particle effect, with each start going through StartEffect, which also refills
 * the repeat countdown and marks the object as running. Update ticks that countdown and, when it
 * runs out, starts again at the followed point if there is one, else at the object's own centre.
 */
#include "gui/objects/sObjEff.h"

#include "gui/layout/PropertyValues.h"
#include "gui/particles/CEmmiterEffect.h"
#include "gui/particles/EffectCache.h"

sObjEff::sObjEff() = default;
sObjEff::~sObjEff() = default;

CEmmiterEffect* sObjEff::GetEffect() const { return mEntry != nullptr ? mEntry->effect.get() : nullptr; }

void sObjEff::ApplyProperties() {
    bool start = false;
    for (const sProperty& p : mProperties) {
        if (p.key == "_keyEff") {
            mEntry = AcquireEffect(p.value, &mBorrowed);
        } else if (p.key == "_fTimeRepeat") {
            mRepeatTime = PropertyFloat(p.value);
            if (mRepeatTime != 0.0f) {
                mRepeatTimer.duration = mRepeatTime;
                mRepeatTimer.remaining = 0.0f;
                mRepeatTimer.step = 0.01f;
            }
        } else if (p.key == "_iStarted") {
            start = p.value != "0";
        }
    }
    // Waits for the end of the loop because "_iStarted" may be listed before "_keyEff" or
    // "_fTimeRepeat".
    if (start) Start();
    sObj::ApplyProperties();
}

void sObjEff::ReleaseImages() {
    mRunning = false;
    mFollowedPoint = nullptr;
    // The shared effect goes with its last holder, taking its emitters and particles along.
    mEntry.reset();
    sObj::ReleaseImages();
}

void sObjEff::StartEffect(const sPoint& point) {
    if (CEmmiterEffect* effect = GetEffect()) effect->Start({point.x, point.y});
    mRepeatTimer.remaining = mRepeatTimer.duration;
    mRunning = true;
}

void sObjEff::StartAt(const sPoint& point) {
    mFollowedPoint = nullptr;
    StartEffect(point);
}

void sObjEff::Start() {
    mFollowedPoint = nullptr;
    StartEffect(IsAnimating() ? mDrawCentre : mRestCentre);
}

void sObjEff::StartFollowing(const sPoint* point) {
    if (point == nullptr) return Start();
    // The pointer itself is kept and read again at each repeat, so the point must stay alive until
    // Stop, ReleaseImages or a start elsewhere clears it.
    mFollowedPoint = point;
    StartEffect(*point);
}

void sObjEff::Stop() {
    mRepeatTimer.remaining = 0.0f;
    mRunning = false;
    mFollowedPoint = nullptr;
}

void sObjEff::Update(int32_t updateCount) {
    sObj::Update(updateCount);
    // A repeat time of 0 means one start with no repeats.
    if (mRepeatTime == 0.0f || !mRunning) return;
    mRepeatTimer.Tick();
    if (mRepeatTimer.IsRunning()) return;
    if (mFollowedPoint != nullptr) StartFollowing(mFollowedPoint);
    else Start();
}

void sObjEff::PlayAnimation(const std::string& name) {
    // The base goes first, so Start picks its centre from the animation state this call leaves.
    sObj::PlayAnimation(name);
    Start();
}

void sObjEff::EndAnimation() {
    sObj::EndAnimation();
    Stop();
}

void sObjEff::StartEffectAt(const sPoint& point) { StartAt(point); }
void sObjEff::StartEffectFollowing(sObj* target) {
    // Keeps the address of the target's draw centre, so the target must outlive the following.
    if (target != nullptr) StartFollowing(&target->GetDrawCentre());
}
void sObjEff::StopEffect() { Stop(); }
