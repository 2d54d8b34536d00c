/*
 * Shows one of up to three cels of an image for the check box's state and flips that state on a
 * press. The press handler ignores its own coordinates: it relies on the hit test and capture
 * result that the last MouseMove stored in mPointerOver.
 */
#include "gui/objects/sObjCheck.h"

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectCapture.h"
#include "gui/objects/ObjectQuads.h"
#include "gui/objects/sListener.h"

sObjCheck::sObjCheck() = default;
sObjCheck::~sObjCheck() = default;

void sObjCheck::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_keyImg") {
            mImage.Take(p.value);
        }
    }
    UpdateCentre();
}

void sObjCheck::ReleaseImages() { mImage.Release(); }

// Maps the states inert, unchecked and checked, in that order, to image columns. The column count
// comes from the loaded image, so ApplyProperties has to run first; without an image it counts as
// 1 and each state maps to column 1.
void sObjCheck::SetListener(sListener* listener) {
    sObj::SetListener(listener);
    const int32_t columns = mImage.Get() != nullptr ? mImage.Get()->mNumCols : 1;
    switch (columns) {
        // With two columns the inert box shares the unchecked cel.
        case 2: mCells = {1, 1, 2}; break;
        case 3: mCells = {1, 2, 3}; break;
        default: mCells = {1, 1, 1}; break;
    }
}

void sObjCheck::MouseMove(int32_t x, int32_t y) {
    if (!mVisible || mState == kCheckInert) return;
    if (PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y)))
        mPointerOver = ObtainCapture(*this);
    else
        mPointerOver = false;
}

bool sObjCheck::MouseDown(int32_t, int32_t, int32_t clickCount) {
    if (!mVisible || !mPointerOver || clickCount < 0) return false;
    mState = mState == kCheckUnchecked ? kCheckChecked : kCheckUnchecked;
    // Reported after the flip, so the listener receives the new state.
    ReportToggle();
    return true;
}

void sObjCheck::Update(int32_t) {}

void sObjCheck::ReportToggle() {
    if (mListener != nullptr) mListener->OnToggle(mName, mState != kCheckUnchecked);
}

void sObjCheck::SetChecked(bool checked) { mState = checked ? kCheckChecked : kCheckUnchecked; }

void sObjCheck::Draw(Graphics* g) {
    if (!mVisible) return;
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    if (mImage.Get() == nullptr) return;
    QuadPoint quad[4];
    ToQuadPoints(mRestCorners, quad);
    g->DrawImageCellQuad(mImage.Get(), quad, GetCell(mState), 1);
}
