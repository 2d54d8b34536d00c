/*
 * Gives a picture a swinging motion by rotating chosen corners about a pivot and writing the
 * result into mRestCorners. ApplyProperties stores the corners relative to the pivot, and Update
 * turns those stored offsets afresh at each step, so rounding errors do not build up. Update also
 * starts the next swing when the current one runs out, so ApplyProperties has to come first.
 */
#include "gui/objects/sObjLeaf.h"

#include <cmath>

#include "gui/layout/PropertyValues.h"
#include "gui/math/AffineMatrix2D.h"
#include "gui/math/GameRandom.h"

void sObjLeaf::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadSpriteKey(p)) continue;
        if (p.key == "_fAltitudeMax") {
            mAmplitudeMax = PropertyFloat(p.value);
        } else if (p.key == "_fVelMax") {
            mVelocityMax = PropertyFloat(p.value);
        } else if (p.key == "_fCenterX") {
            mPivot.x = PropertyFloat(p.value);
        } else if (p.key == "_fCenterY") {
            mPivot.y = PropertyFloat(p.value);
        } else if (p.key == "_iLeft_up") {
            mSwings[0] = PropertyInt(p.value) != 0;
        } else if (p.key == "_iRight_up") {
            mSwings[1] = PropertyInt(p.value) != 0;
        } else if (p.key == "_iRight_down") {
            mSwings[2] = PropertyInt(p.value) != 0;
        } else if (p.key == "_iLeft_down") {
            mSwings[3] = PropertyInt(p.value) != 0;
        } else if (p.key == "_fTimeOne") {
            mTimeOne = PropertyFloat(p.value);
        }
    }
    // The offsets wait until the loop is done, because the pivot keys may stand anywhere in the
    // property list.
    UpdateCentre();
    for (int i = 0; i < 4; ++i)
        mRelativeCorners[i] = {mRestCorners[i].x - mPivot.x, mRestCorners[i].y - mPivot.y};
}

void sObjLeaf::Update(int32_t) {
    mSwingRemaining -= 0.01f;
    if (mSwingRemaining < 0.0f) mSwingRemaining = 0.0f;
    // Also true on the very first update, which therefore only sets up a swing. A mTimeOne of 0
    // would start a new one at each update.
    if (mSwingRemaining == 0.0f || mSwingTotal == 0.0f) {
        mAmplitude = RandomFloat(0.0f, mAmplitudeMax);
        mPhase = 0.0f;
        // A leaf without an amplitude never swings (and never divides by it).
        mPhaseStep = mAmplitudeMax != 0.0f ? mAmplitude * mVelocityMax / mAmplitudeMax : 0.0f;
        mSwingTotal = mTimeOne;
        mSwingRemaining = mTimeOne;
        return;
    }
    // t runs from 0 to 1; with a total of 5 and 2.5 left it is 0.5, which halves the amplitude
    // below.
    const float t = 1.0f - mSwingRemaining / mSwingTotal;
    const float angle = std::sin(mPhase) * (1.0f - t) * mAmplitude;
    mPhase -= mPhaseStep;
    AffineMatrix2D rotation;
    rotation.Clear();
    rotation.SetRotation(angle);
    for (int i = 0; i < 4; ++i) {
        Vector2 corner(mRelativeCorners[i].x, mRelativeCorners[i].y);
        if (mSwings[i]) {
            Vector2 turned;
            corner.Transformed(turned, rotation);
            corner = turned;
        }
        mRestCorners[i] = {corner.x + mPivot.x, corner.y + mPivot.y};
    }
}
