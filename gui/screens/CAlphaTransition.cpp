/*
 * Steps a fade of two alpha values, one for a list of objects and one for a backdrop. Start picks
 * the direction and the first values, and each Step moves both by one notch. Before the last step
 * of a fade-in the objects follow only if the caller runs ApplyAlpha.
 */
#include "gui/screens/CAlphaTransition.h"

#include "gui/objects/sListener.h"

void CAlphaTransition::Reset() {
    mTarget = nullptr;
    mListener = nullptr;
    mMode = 0;
    mDirection = kStopped;
    mBackdropAlpha = 0;
}

void CAlphaTransition::Start(sObjList* target, sListener* listener, int32_t mode, bool fadeIn,
                             int32_t endValue) {
    if (target == nullptr) return;
    mTarget = target;
    mListener = listener;
    mMode = mode;
    mEndValue = endValue;
    if (fadeIn) {
        mDirection = kFadingIn;
        mBackdropAlpha = 0;
        mObjectAlpha = 0;
    } else {
        mDirection = kFadingOut;
        mBackdropAlpha = endValue;
        mObjectAlpha = 255;
    }
}

void CAlphaTransition::ApplyAlpha() {
    if (mMode != 1 || mTarget == nullptr) return;
    for (sObj* object : *mTarget) {
        if (object != nullptr) object->SetAlpha(mObjectAlpha);
    }
}

void CAlphaTransition::Step(const std::string& closedName) {
    if (mDirection == kStopped) return;
    if (mDirection == kFadingIn) {
        // Held at mEndValue: with 100 the backdrop is done after 20 steps, while the objects need
        // 51.
        mBackdropAlpha = mBackdropAlpha + 5 < mEndValue ? mBackdropAlpha + 5 : mEndValue;
    } else {
        mBackdropAlpha = mBackdropAlpha - 5 > 0 ? mBackdropAlpha - 5 : 0;
    }
    if (mMode != 1) return;
    if (mDirection == kFadingIn) {
        if (mObjectAlpha + 5 < 255) {
            mObjectAlpha += 5;
        } else {
            mObjectAlpha = 255;
            mDirection = kStopped;
            // mDirection is already kStopped, so a caller that applies alpha only while IsRunning
            // would miss this final 255.
            ApplyAlpha();
        }
    } else {
        if (mObjectAlpha - 5 > 0) {
            mObjectAlpha -= 5;
        } else {
            mObjectAlpha = 0;
            mDirection = kStopped;
            if (mListener != nullptr) mListener->OnClosed(closedName);
        }
    }
}
