/*
 * Drives a figure through idle, stepping in, action and stepping out, using three animations for
 * the four phases. Load must come first, since it fills the animations, seeds the random generator
 * and starts the idle clip. Idle and action end only when their time is up and the clip has
 * finished a cycle; the two steps between them end with their clip alone.
 */
#include "shell/screens/cMenuHero.h"

#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"

namespace {

// The order matters: these positions are the animation numbers 0, 1 and 2 passed to mSprite.Play.
constexpr const char* kSections[3] = {"idle", "action_in", "action"};

}  // namespace

cMenuHero::~cMenuHero() { Release(); }

int32_t cMenuHero::IdleTime() { return mIdleTime + mRand.Next(mIdleTimeDelta); }
int32_t cMenuHero::ActionTime() { return mActionTime + mRand.Next(mActionTimeDelta); }

void cMenuHero::Load(const std::string& path) {
    mX = IniReadInt(path, "param", "x");
    mY = IniReadInt(path, "param", "y");
    mIdleTime = IniReadInt(path, "param", "idle_time");
    mIdleTimeDelta = IniReadInt(path, "param", "idle_time_delta");
    mActionTime = IniReadInt(path, "param", "action_time");
    mActionTimeDelta = IniReadInt(path, "param", "action_time_delta");
    // The keep setting belongs to the whole image cache, so the previous value is put back after
    // the three loads.
    const bool keep = cImageCache::GetKeepNew();
    cImageCache::SetKeepNew(true);
    for (int i = 0; i < 3; ++i) mAnimations[i].LoadFromIni(path, kSections[i]);
    cImageCache::SetKeepNew(keep);
    // Must precede IdleTime below, which already draws from mRand.
    mRand.Seed(gRand.seed);
    mSprite.SetAnimSet(mAnimations, 3);
    mSprite.Play(0, true, false, true, true, 0);
    mTimer = IdleTime();
    mPhase = kIdle;
}

void cMenuHero::Release() {
    for (cAnimDef& animation : mAnimations) animation.ReleaseImage();
}

void cMenuHero::Update() {
    const bool cycleEnded = mSprite.Step();
    switch (mPhase) {
        case kIdle:
            mTimer -= 10;
            // The timer may run below zero while the clip finishes. Starting from 1000 it reaches
            // 0 after 100 updates; if the cycle ends on update 120, the change happens there, at
            // -200.
            if (mTimer <= 0 && cycleEnded) {
                mSprite.Play(1, false, false, true, true, 0);
                // Chosen now but not counted down until kAction, so stepping in uses up none of
                // the action time.
                mTimer = ActionTime();
                mPhase = kSteppingIn;
            }
            break;
        case kSteppingIn:
            if (cycleEnded) {
                mSprite.Play(2, true, false, true, true, 0);
                mPhase = kAction;
            }
            break;
        case kAction:
            mTimer -= 10;
            if (mTimer <= 0 && cycleEnded) {
                // Plays the same clip as stepping in; only the third argument differs.
                mSprite.Play(1, false, true, true, true, 0);
                mTimer = IdleTime();
                mPhase = kSteppingOut;
            }
            break;
        // Handles kSteppingOut. The idle time was already set on leaving the action, so only the
        // clip and phase change here.
        default:
            if (cycleEnded) {
                mSprite.Play(0, true, false, true, true, 0);
                mPhase = kIdle;
            }
            break;
    }
}

void cMenuHero::Draw(Graphics* g) {
    const cAnimDef* def = mSprite.GetDef();
    // Covers drawing before Load, when there is no definition or image to show.
    if (def == nullptr || def->image == nullptr) return;
    const cAnimCursor& cursor = mSprite.GetCursor();
    const float left = static_cast<float>(mX) + mSprite.GetPictureOffset().x;
    const float top = static_cast<float>(mY) + mSprite.GetPictureOffset().y;
    const float right = left + mSprite.GetPictureSize().x;
    const float bottom = top + mSprite.GetPictureSize().y;
    const QuadPoint quad[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const RgbaColor white(255, 255, 255, 255);
    const RgbaColor colours[4] = {white, white, white, white};
    DrawImageQuad(g, def->image, quad, colours, (cursor.flags & kCursorMirrorX) != 0,
                  (cursor.flags & kCursorMirrorY) != 0, 0, cursor.GetFrame());
}
