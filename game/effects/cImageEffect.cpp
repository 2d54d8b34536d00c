// Image effects: the run of the eight channels and the drawing of the whole or a part.
#include "game/effects/cImageEffect.h"

#include <algorithm>
#include <cmath>

#include "base/RgbaColor.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "graphics/context/Transform2D.h"

namespace {
constexpr int32_t kStepMs = 10;
int32_t Round(float v) { return int32_t(std::lround(v)); }
}  // namespace

// Goes through Setup so that even an effect nobody has configured has neutral channels and a
// duration that can be divided by.
cImageEffect::cImageEffect() { Setup(nullptr, kDrawModeNormal, kHoldLast, 0.0f, 0.0f, kStepMs); }

// Resets all eight channels, so tweens must be set after this call. It also clears mStarted, and
// Update does nothing until Start is called.
void cImageEffect::Setup(Image* image, int32_t drawMode, int32_t loopMode, float x, float y, int32_t duration) {
    mImage = image;
    mDrawMode = drawMode;
    mLoopMode = loopMode;
    mX = x;
    mY = y;
    // Progress is time / duration.
    mDuration = std::max(duration, kStepMs);
    mTime = 0;
    mAlive = true;
    mStarted = false;
    mRuns = mPreviousRuns = 0;
    // Neutral values: no offset, no turn, scale 1 and full white, so an effect without tweens
    // shows its picture unchanged.
    for (int32_t c : {kX, kY, kRotation}) mChannels[c] = cTweenCurve::Constant(0.0f);
    mChannels[kScale] = cTweenCurve::Constant(1.0f);
    for (int32_t c : {kRed, kGreen, kBlue, kAlpha}) mChannels[c] = cTweenCurve::Constant(255.0f);
}

void cImageEffect::SetMoveTweens(const cTweenCurve& x, const cTweenCurve& y) {
    mChannels[kX] = x;
    mChannels[kY] = y;
}

void cImageEffect::SetRotationTween(const cTweenCurve& rotation) { mChannels[kRotation] = rotation; }

void cImageEffect::SetScaleTween(const cTweenCurve& scale) { mChannels[kScale] = scale; }

void cImageEffect::SetColorTweens(const cTweenCurve& red, const cTweenCurve& green, const cTweenCurve& blue,
                                  const cTweenCurve& alpha) {
    mChannels[kRed] = red;
    mChannels[kGreen] = green;
    mChannels[kBlue] = blue;
    mChannels[kAlpha] = alpha;
}

// Leaves mTime as it is; Setup is what puts it to 0.
void cImageEffect::Start() {
    mAlive = true;
    mStarted = true;
    mRuns = mPreviousRuns = 0;
}

bool cImageEffect::Update() {
    if (!mAlive || !mStarted) return false;
    mTime += kStepMs;
    // Keeps the count from before this step, so the two counters differ only after an update that
    // ran past the duration.
    mPreviousRuns = mRuns;
    if (mTime > mDuration) ++mRuns;
    switch (mLoopMode) {
        // The time is cut back to the duration, so the channels stay at progress 1. Each later
        // update runs past the end again and adds to mRuns.
        case kHoldLast: mTime = std::min(mTime, mDuration); break;
        // The overrun is carried into the next run: with a duration of 45, time 50 becomes 5.
        // Progress therefore stays below 1.
        case kRepeat: mTime %= mDuration; break;
        case kOnceThenOff:
            // Returns before the channels are evaluated, so they keep their last values. A time of
            // exactly mDuration is still shown, at progress 1.
            if (mTime > mDuration) {
                mAlive = false;
                return false;
            }
            break;
        // An unlisted mode lets the time run on, so progress goes past 1.
        default: break;
    }
    const float progress = float(mTime) / float(mDuration);
    for (cTweenCurve& channel : mChannels) channel.Evaluate(progress);
    return true;
}

// Leaves tinting on for the blit that follows; the calling Draw must switch it off afterwards.
void cImageEffect::PrepareDraw(Graphics* g, Transform2D& transform) const {
    // Steps that change nothing are left out: the plain and stretched blits stay exact.
    const float scale = mChannels[kScale].current;
    if (scale != 1.0f) transform.Scale(scale, scale);
    if (mChannels[kRotation].current != 0.0f) transform.Rotate(mChannels[kRotation].current);
    g->SetDrawMode(mDrawMode);
    g->SetTintImages(true);
    // Curve values are floats without a limit here, so they are rounded and held to 0..255 before
    // they become a colour.
    auto channel = [this](Channel c) { return std::clamp(Round(mChannels[c].current), 0, 255); };
    g->SetColor(RgbaColor(channel(kRed), channel(kGreen), channel(kBlue), channel(kAlpha)));
}

void cImageEffect::Draw(Graphics* g, float offsetX, float offsetY) {
    if (!Visible()) return;
    Transform2D transform;
    PrepareDraw(g, transform);
    g->DrawImageTransformedAtFloat(mImage, transform, mX + mChannels[kX].current + offsetX,
                                   mY + mChannels[kY].current + offsetY);
    g->SetTintImages(false);
}

void cPartEffect::Draw(Graphics* g, float offsetX, float offsetY) {
    if (!Visible()) return;
    const int32_t height = mImage->GetHeight();
    // The number of rows still hidden at the top, shrinking as time passes, so the picture appears
    // from its bottom edge upwards. With height 100 and a quarter of the duration gone, cut is 75
    // and the lowest 25 rows are drawn.
    const int32_t cut = Round(float(height) * float(mDuration - mTime) / float(mDuration));
    if (cut >= height) return;  // nothing of the picture yet
    Transform2D transform;
    PrepareDraw(g, transform);
    // The part is moved down by half the hidden rows to sit where it belongs in the full picture.
    // In the example its middle is at row 87.5 and the picture's at 50, a difference of 37.5,
    // which is 75 / 2.
    g->DrawImagePartTransformed(mImage, transform, IntRect(0, cut, mImage->GetWidth(), height - cut),
                                mX + mChannels[kX].current + offsetX,
                                mY + mChannels[kY].current + float(cut) / 2.0f + offsetY);
    g->SetTintImages(false);
}
