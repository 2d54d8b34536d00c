#pragma once
// A texture that scrolls, scaled, through a mask picture on the quad. No keyframe animation.
// Thread rule: built on the loading or main thread, then main thread only.
#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class MemoryImage;

class sObjWater : public sObj {
public:
    void ApplyProperties() override;
    void ResetSize() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void Update(int32_t updateCount) override;

    MemoryImage* GetMask() const { return mMask.Get(); }
    MemoryImage* GetTexture() const { return mTexture.Get(); }
    float GetUOffset() const { return mUOffset; }
    float GetVOffset() const { return mVOffset; }

private:
    HeldImage mMask;
    HeldImage mTexture;
    float mXScale = 0.0f;
    float mYScale = 0.0f;
    float mXVelocity = 0.0f;
    float mYVelocity = 0.0f;
    float mUOffset = 0.0f;
    float mVOffset = 0.0f;
};
