// sObj: the keyframe animation engine (start, step, interpolate, apply, end).
#include <cmath>
#include <cstdlib>

#include "gui/GuiServices.h"
#include "gui/layout/PropertyValues.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObj.h"

namespace {

// The clamp comes after the conversion to a whole number, so a blended 300 ends as 255 and
// anything below zero as 0.
int32_t ClampColor(float value) {
    const int32_t v = TruncateToInt(value);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The count is widened before the subtraction, so a key count of 0 gives -1 instead of wrapping to
// a huge unsigned number.
int64_t LastFrame(const sAnimation& a) { return static_cast<int64_t>(a.keyCount) - 1; }

}  // namespace

// Scans in list order, so the first of two animations with the same name wins. The pointer leads
// into mAnimations and is dead once BuildAnimations clears that list.
sAnimation* sObj::FindAnimation(const std::string& name) {
    for (sAnimation& a : mAnimations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

bool sObj::HasAnimation(const std::string& name) { return FindAnimation(name) != nullptr; }

// An unknown name still goes on to PlayAnimationMode, which drops the current animation before it
// looks the name up. Asking for a missing animation therefore stops the running one, without a
// call to the listener.
void sObj::PlayAnimation(const std::string& name) {
    sAnimation* a = FindAnimation(name);
    PlayAnimationMode(name, a != nullptr ? a->mode : kAnimOnce);
}

void sObj::PlayAnimationMode(const std::string& name, int32_t mode) {
    mCurrentAnimation = nullptr;
    mPlayMode = 0;
    mFrame = 0;
    sAnimation* a = FindAnimation(name);
    // Without a rate or a timeline the animation cannot run: the object stays idle.
    if (a == nullptr || !a->IsPlayable()) return;
    mCurrentAnimation = a;
    mPlayMode = mode;
    // Time per frame, from which both timers get their length: a rate of 10 gives 0.1, and 5 keys
    // span 4 gaps, so one pass lasts 0.4. The IsPlayable test above has to come before this
    // division.
    mSegmentFactor = 1.0f / static_cast<float>(a->rate);
    mCycleTimer.duration = mSegmentFactor * static_cast<float>(a->keyCount - 1);
    // The cycle starts out as run down, so that the first AdvanceKey fills it up and starts the
    // wait before the first segment.
    mCycleTimer.remaining = 0.0f;
    mCycleTimer.step = 0.01f;
    mDirection = 1;
    if (a->effBegin.object != nullptr) a->effBegin.object->StartEffectAt(mRestCentre);
    if (a->effPlayed.object != nullptr) a->effPlayed.object->StartEffectFollowing(this);
    if (a->soundBegin.object != nullptr) a->soundBegin.object->StartCellAnimation();
}

// Steps the animation by one tick. A wait holds up both timers, and while a segment runs nothing
// but the timers changes; the pose in between comes from RefreshPose. Once a segment is over, the
// play mode decides where mFrame goes next.
void sObj::Update(int32_t) {
    sAnimation* a = mCurrentAnimation;
    if (a == nullptr) return;
    if (mWait.IsRunning()) {
        mWait.Tick();
        return;
    }
    mSegmentTimer.Tick();
    mCycleTimer.Tick();
    if (mSegmentTimer.IsRunning()) return;
    switch (mPlayMode) {
        case kAnimOnce:
            // mFrame is the frame being moved to, not the one being left. With 3 keys it goes 0,
            // 1, 2, and the animation ends when the segment towards 2 has run out.
            if (mFrame < LastFrame(*a)) {
                AdvanceKey(a, &mStartKey, &mEndKey, &mFrame, mDirection);
                break;
            }
            if (a->effEnd.object != nullptr) a->effEnd.object->StartEffectAt(mDrawCentre);
            EndAnimation();
            // Returns at once because EndAnimation calls the listener, which may have started
            // another animation; the local pointer must not be used after that.
            return;
        case kAnimLoop:
            if (mFrame >= LastFrame(*a)) {
                if (a->effEnd.object != nullptr) a->effEnd.object->StartEffectAt(mDrawCentre);
                // Set before the wait, so that the Update after it finds frame 0 and goes on with
                // the first segment.
                mFrame = 0;
                StartWait();
                if (mWait.IsRunning()) return;
            }
            AdvanceKey(a, &mStartKey, &mEndKey, &mFrame, mDirection);
            break;
        case kAnimPingPong:
            // Turns at either end: 3 keys run 0, 1, 2, 1, 0. The turn at the last key goes
            // straight on, while the one at frame 0 may wait first.
            if (mDirection == 1 && mFrame >= LastFrame(*a)) {
                mDirection = -1;
            } else if (mDirection == -1 && mFrame == 0) {
                mDirection = 1;
                StartWait();
                if (mWait.IsRunning()) return;
            }
            AdvanceKey(a, &mStartKey, &mEndKey, &mFrame, mDirection);
            break;
        default:
            return;
    }
    if (HasGuiServices()) Services().MarkDirty();
}

// Picks the segment that begins at the given frame, moves the frame on to its far end and starts
// the segment timer. Neighbours are taken by their place in the list, so the keys must be in
// ascending frame order. If no key with a neighbour in that direction has this frame, nothing
// changes.
void sObj::AdvanceKey(sAnimation* animation, const sKeyFrame** startKey,
                      const sKeyFrame** endKey, int32_t* frame, int32_t direction) {
    if (animation == nullptr) return;
    const std::vector<sKeyFrame>& keys = animation->keyframes;
    const size_t n = keys.size();
    const sKeyFrame* start = nullptr;
    const sKeyFrame* end = nullptr;
    if (direction > 0) {
        for (size_t i = 0; i + 1 < n; ++i) {
            if (keys[i].frame == *frame) {
                start = &keys[i];
                end = &keys[i + 1];
                break;
            }
        }
    } else {
        for (size_t i = 1; i < n; ++i) {
            if (keys[i].frame == *frame) {
                start = &keys[i];
                end = &keys[i - 1];
                break;
            }
        }
    }
    if (start == nullptr) return;
    *startKey = start;
    *endKey = end;
    *frame = end->frame;
    // Going backwards the end frame is the smaller one, hence the absolute value. Missing keys
    // stretch the segment: from frame 0 to frame 3 at 0.1 per frame takes 0.3.
    const float frames = std::fabs(static_cast<float>(end->frame) - static_cast<float>(start->frame));
    mSegmentTimer.Start(mSegmentFactor * frames);
    // A new pass begins when the cycle has run down. Only a forward pass waits here, with its
    // first segment already set up, so the object holds the start pose meanwhile.
    if (!mCycleTimer.IsRunning()) {
        mCycleTimer.remaining = mCycleTimer.duration;
        if (direction > 0) StartWait();
    }
    // Must follow the start of the segment timer, from which RefreshPose takes its position.
    RefreshPose();
}

void sObj::StartWait() {
    if (mCurrentAnimation == nullptr) return;
    float wait = mCurrentAnimation->waitTime;
    if (wait == 0.0f) return;
    // With a random wait the stored time is the upper bound, and a new length is drawn for each
    // wait.
    if (mCurrentAnimation->randomWait) wait = RandomFloat(0.0f, wait);
    mWait.Start(wait);
}

// Computes the pose for the current moment without moving the animation on, so it can be called on
// every draw. With a duration of 0.4 and 0.1 remaining, t is 0.75; a segment without length stays
// at its start key, which avoids a division by zero.
void sObj::RefreshPose() {
    if (mCurrentAnimation == nullptr || mStartKey == nullptr || mEndKey == nullptr) return;
    const float t = mSegmentTimer.duration == 0.0f
                        ? 0.0f
                        : 1.0f - mSegmentTimer.remaining / mSegmentTimer.duration;
    sKeyFrame pose;
    InterpolateKeys(*mStartKey, *mEndKey, pose, t);
    ApplyKeyState(pose);
}

// The start key decides the easing and the path. Corner offsets are used only if both keys have
// them; otherwise angle, scale and translation are blended. The result is reset first, so it must
// not be one of the two input keys.
void sObj::InterpolateKeys(const sKeyFrame& a, const sKeyFrame& b, sKeyFrame& out, float t) {
    out = sKeyFrame();
    if (a.hasCornerOffsets && b.hasCornerOffsets) {
        out.hasCornerOffsets = true;
        if (a.cosineEasing) {
            out.cosineEasing = true;
            for (int i = 0; i < 8; ++i) {
                out.cornerOffsets[i] = CosineBlend(a.cornerOffsets[i], b.cornerOffsets[i], t);
            }
        } else {
            for (int i = 0; i < 8; ++i) {
                out.cornerOffsets[i] = LerpFloat(a.cornerOffsets[i], b.cornerOffsets[i], t);
            }
        }
    } else {
        auto blend = a.cosineEasing ? &CosineBlend : &LerpFloat;
        out.angle = blend(a.angle, b.angle, t);
        out.scaleX = blend(a.scaleX, b.scaleX, t);
        out.scaleY = blend(a.scaleY, b.scaleY, t);
        out.translateX = blend(a.translateX, b.translateX, t);
        out.translateY = blend(a.translateY, b.translateY, t);
        if (!a.curve.IsEmpty()) {
            // A curve replaces the blended translation. Backwards it is read from its other end: t
            // 0.25 becomes 0.75.
            const sPoint p = a.curve.Evaluate(mDirection > 0 ? t : 1.0f - t);
            out.translateX = p.x;
            out.translateY = p.y;
        }
    }
    // Alpha, colour and pivot are blended linearly even when the key asks for cosine easing.
    out.alpha = LerpFloat(a.alpha, b.alpha, t);
    out.red = LerpFloat(a.red, b.red, t);
    out.green = LerpFloat(a.green, b.green, t);
    out.blue = LerpFloat(a.blue, b.blue, t);
    out.pivotX = LerpFloat(a.pivotX, b.pivotX, t);
    out.pivotY = LerpFloat(a.pivotY, b.pivotY, t);
}

void sObj::ApplyKeyState(const sKeyFrame& key) {
    // Each pose starts again from the rest corners. Transforming the drawn corners further would
    // add up turn and scale from call to call.
    mDrawnCorners = mRestCorners;
    SetAlpha(ClampColor(key.alpha));
    mRed = static_cast<uint32_t>(ClampColor(key.red));
    mGreen = static_cast<uint32_t>(ClampColor(key.green));
    mBlue = static_cast<uint32_t>(ClampColor(key.blue));
    const sPoint pivot{key.pivotX, key.pivotY};
    TransformCorners(pivot, mRestCentre, mDrawnCorners, key);
    TransformChildren(pivot, key);
    UpdateDrawCentre();
}

void sObj::TransformCorners(const sPoint& pivot, const sPoint& centre, sQuad& corners,
                            const sKeyFrame& key) {
    // Offsets come as x, y pairs, so corner 3 takes entries 6 and 7. They stand alone: pivot,
    // scale, angle and translation are not applied.
    if (key.hasCornerOffsets) {
        for (int i = 0; i < 4; ++i) {
            corners[i].x += key.cornerOffsets[2 * i];
            corners[i].y += key.cornerOffsets[2 * i + 1];
        }
        return;
    }
    // The pivot is relative to the centre. Scaling comes first, then the turn, then the
    // translation. A quarter turn takes a point 10 to the right of the pivot to 10 above it, as y
    // grows downwards.
    const float px = pivot.x + centre.x;
    const float py = pivot.y + centre.y;
    const float c = std::cos(key.angle);
    const float s = std::sin(key.angle);
    for (sPoint& p : corners) {
        const float x = (p.x - px) * key.scaleX;
        const float y = (p.y - py) * key.scaleY;
        p.x = x * c + y * s + px + key.translateX;
        p.y = -x * s + y * c + py + key.translateY;
    }
}

void sObj::TransformChildren(const sPoint&, const sKeyFrame&) {}

void sObj::EndAnimation() {
    // The last pose must be computed before the timers are cleared, because it depends on the
    // segment timer.
    RefreshPose();
    mWait.Clear();
    mSegmentTimer.Clear();
    mCycleTimer.Clear();
    std::string animationName;
    if (mCurrentAnimation != nullptr) {
        animationName = mCurrentAnimation->name;
        if (mCurrentAnimation->effPlayed.object != nullptr) {
            mCurrentAnimation->effPlayed.object->StopEffect();
        }
        if (mCurrentAnimation->soundEnd.object != nullptr) {
            mCurrentAnimation->soundEnd.object->StartCellAnimation();
        }
    }
    // The end pose becomes the new rest shape, from which the next animation starts.
    mRestCorners = mDrawnCorners;
    mCurrentAnimation = nullptr;
    mStartKey = nullptr;
    mEndKey = nullptr;
    mPlayMode = 0;
    mFrame = 0;
    UpdateCentre();
    // Called last, when the object is idle again, so that the listener can start a new animation
    // without it being reset here. The name was copied because the current animation is already
    // dropped.
    if (mListener != nullptr) mListener->OnAnimationEnd(mName, animationName);
}

// Applies the first key and makes it the rest shape without starting the animation. As it builds
// on the rest corners, a second call applies the pose once more: a scale of 0.5 would then give a
// quarter.
void sObj::PoseAtAnimationStart(const std::string& name) {
    const sAnimation* a = FindAnimation(name);
    if (a == nullptr || a->keyframes.empty()) return;
    sKeyFrame pose;
    InterpolateKeys(a->keyframes.front(), a->keyframes.back(), pose, 0.0f);
    ApplyKeyState(pose);
    mRestCorners = mDrawnCorners;
    mRestCentre = mDrawCentre;
}

// Jumps to the last key and keeps that pose as the rest shape. Unlike EndAnimation it starts no
// end sound and does not call the listener. It does nothing when no animation is current.
void sObj::SkipAnimationToEnd() {
    if (mCurrentAnimation == nullptr) return;
    if (!mCurrentAnimation->keyframes.empty()) {
        sKeyFrame pose;
        InterpolateKeys(mCurrentAnimation->keyframes.front(), mCurrentAnimation->keyframes.back(),
                        pose, 1.0f);
        ApplyKeyState(pose);
    }
    mWait.Clear();
    mSegmentTimer.Clear();
    mCycleTimer.Clear();
    mRestCentre = mDrawCentre;
    mRestCorners = mDrawnCorners;
    mCurrentAnimation = nullptr;
    mStartKey = nullptr;
    mEndKey = nullptr;
    mPlayMode = 0;
    mFrame = 0;
}
