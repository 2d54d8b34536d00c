#pragma once
// One picture moved, turned, scaled and tinted along eight tween curves for a fixed duration,
// played once (holding or switching off at the end) or repeated. cPartEffect draws the same
// effect as a growing lower part of the picture, a reveal from the bottom up. Time is counted
// in 10 ms updates.
// Thread rule: main thread only.
#include <cstdint>

#include "game/effects/cTweenCurve.h"

class Graphics;
class Image;

class cImageEffect {
public:
    enum LoopMode : int32_t { kHoldLast = 0, kRepeat = 1, kOnceThenOff = 2 };
    enum Channel : int32_t { kX, kY, kRotation, kScale, kRed, kGreen, kBlue, kAlpha, kChannelCount };

    cImageEffect();
    virtual ~cImageEffect() = default;

    // A duration below one update counts as one update.
    void Setup(Image* image, int32_t drawMode, int32_t loopMode, float x, float y, int32_t duration);
    void SetMoveTweens(const cTweenCurve& x, const cTweenCurve& y);
    void SetRotationTween(const cTweenCurve& rotation);
    void SetScaleTween(const cTweenCurve& scale);
    void SetColorTweens(const cTweenCurve& red, const cTweenCurve& green, const cTweenCurve& blue,
                        const cTweenCurve& alpha);

    virtual void Start();
    // One 10 ms step; false when nothing runs.
    virtual bool Update();
    virtual void Draw(Graphics* g, float offsetX, float offsetY);

    bool IsAlive() const { return mAlive; }
    bool IsStarted() const { return mStarted; }
    int32_t GetTime() const { return mTime; }
    int32_t GetDuration() const { return mDuration; }
    int32_t GetRuns() const { return mRuns; }
    int32_t GetPreviousRuns() const { return mPreviousRuns; }
    float Value(Channel channel) const { return mChannels[channel].current; }
    void SetPosition(float x, float y) { mX = x, mY = y; }

protected:
    // Whether Draw has anything to draw.
    bool Visible() const { return mAlive && mStarted && mImage != nullptr; }
    // Scale, rotation, mode and colour of the channels on the context (tinting on).
    void PrepareDraw(Graphics* g, class Transform2D& transform) const;

    cTweenCurve mChannels[kChannelCount];
    int32_t mLoopMode = kHoldLast;
    int32_t mTime = 0;
    int32_t mDuration = 10;
    Image* mImage = nullptr;  // not owned
    float mX = 0.0f, mY = 0.0f;
    bool mAlive = true;
    bool mStarted = false;
    int32_t mDrawMode = 0;
    int32_t mRuns = 0, mPreviousRuns = 0;
};

class cPartEffect : public cImageEffect {
public:
    void Draw(Graphics* g, float offsetX, float offsetY) override;
};
