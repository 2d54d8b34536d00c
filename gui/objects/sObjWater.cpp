/*
 * Draws a mask picture combined with a second texture whose coordinates move on with every update.
 * ApplyProperties takes both images and the scroll settings, Update adds the velocities to the
 * offsets, and Draw passes the resulting window to the graphics context. Both images must be held,
 * or nothing is drawn.
 */
#include "gui/objects/sObjWater.h"

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectQuads.h"

void sObjWater::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_keyImgMask") {
            mMask.Take(p.value);
        } else if (p.key == "_keyImgTexture") {
            mTexture.Take(p.value);
        } else if (p.key == "_fXScale") {
            mXScale = PropertyFloat(p.value);
        } else if (p.key == "_fYScale") {
            mYScale = PropertyFloat(p.value);
        } else if (p.key == "_fXVel") {
            mXVelocity = PropertyFloat(p.value);
        } else if (p.key == "_fYVel") {
            mYVelocity = PropertyFloat(p.value);
        }
    }
    UpdateCentre();
}

void sObjWater::ResetSize() {
    MemoryImage* mask = mMask.Get();
    if (mask == nullptr) return;
    // The quad takes the size of one mask cel; the texture has no say in it.
    const float w = static_cast<float>(mask->mNumCols >= 2 ? mask->GetWidth() / mask->mNumCols
                                                           : mask->GetWidth());
    const float h = static_cast<float>(mask->mNumRows >= 2 ? mask->GetHeight() / mask->mNumRows
                                                           : mask->GetHeight());
    const sPoint o = mRestCorners[0];
    mRestCorners = {sPoint{o.x, o.y}, sPoint{o.x + w, o.y}, sPoint{o.x + w, o.y + h},
                    sPoint{o.x, o.y + h}};
}

void sObjWater::ReleaseImages() {
    mMask.Release();
    mTexture.Release();
}

void sObjWater::Update(int32_t) {
    // The velocities are per update, not per second: 0.01 moves the offset by 1 in 100 updates.
    mUOffset += mXVelocity;
    mVOffset += mYVelocity;
}

void sObjWater::Draw(Graphics* g) {
    if (!mVisible || mMask.Get() == nullptr || mTexture.Get() == nullptr) return;
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    QuadPoint quad[4];
    ToQuadPoints(mRestCorners, quad);
    // The window keeps its size while it slides: offset 0.25 with scale 2 covers 0.25 to 2.25.
    g->DrawImageQuadTwoTextures(mMask.Get(), mTexture.Get(), quad, mUOffset, mVOffset,
                                mUOffset + mXScale, mVOffset + mYScale);
}
