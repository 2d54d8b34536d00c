/*
 * Scrolls a sprite's texture by adding a velocity to its u and v offsets on each update, then
 * passes those offsets to the quad drawing call.
 */
#include "gui/objects/sObjCloud.h"

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectQuads.h"

void sObjCloud::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadSpriteKey(p)) continue;
        if (p.key == "_fXVel") {
            mXVelocity = PropertyFloat(p.value);
        } else if (p.key == "_fYVel") {
            mYVelocity = PropertyFloat(p.value);
        }
    }
    UpdateCentre();
}

// Runs whether or not the cloud is visible, so a hidden cloud keeps scrolling.
void sObjCloud::Update(int32_t) {
    mUOffset += mXVelocity;
    mVOffset += mYVelocity;
}

void sObjCloud::Draw(Graphics* g) {
    if (!mVisible || mImage.Get() == nullptr) return;
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    if (mAdditive) g->SetDrawMode(1);
    QuadPoint quad[4];
    ToQuadPoints(mRestCorners, quad);
    g->DrawImageQuadScrolled(mImage.Get(), quad, mUOffset, mVOffset);
    // Back to mode 0, so an additive cloud does not affect what is drawn next.
    g->SetDrawMode(0);
}
