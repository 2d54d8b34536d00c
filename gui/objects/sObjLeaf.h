#pragma once
// A decorative picture whose chosen corners swing about a pivot with a decaying sine; each
// swing lasts "_fTimeOne" seconds and starts at a random amplitude. No keyframe animations.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>

#include "gui/objects/sObjSprite.h"

class sObjLeaf : public sObjSprite {
public:
    void ApplyProperties() override;
    void Update(int32_t updateCount) override;

    float GetAmplitude() const { return mAmplitude; }
    float GetPhaseStep() const { return mPhaseStep; }
    float GetSwingTotal() const { return mSwingTotal; }
    float GetSwingRemaining() const { return mSwingRemaining; }
    const sPoint& GetPivot() const { return mPivot; }

private:
    float mAmplitudeMax = 0.0f;
    float mVelocityMax = 0.0f;
    sPoint mPivot;
    float mTimeOne = 5.0f;
    bool mSwings[4] = {false, false, false, false};
    sQuad mRelativeCorners{};
    float mAmplitude = 0.0f;
    float mPhase = 0.0f;
    float mPhaseStep = 0.0f;
    float mSwingTotal = 0.0f;
    float mSwingRemaining = 0.0f;
};
