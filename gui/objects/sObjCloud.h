#pragma once
// A sprite whose texture scrolls endlessly across its quad (u and v offsets in texture units
// grow by the velocities every update). No keyframe or cel animation.
// Thread rule: built on the loading or main thread, then main thread only.
#include "gui/objects/sObjSprite.h"

class sObjCloud : public sObjSprite {
public:
    void ApplyProperties() override;
    void Draw(Graphics* g) override;
    void Update(int32_t updateCount) override;

    float GetUOffset() const { return mUOffset; }
    float GetVOffset() const { return mVOffset; }

private:
    float mXVelocity = 0.0f;
    float mYVelocity = 0.0f;
    float mUOffset = 0.0f;
    float mVOffset = 0.0f;
};
