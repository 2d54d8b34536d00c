#pragma once
// The show and hide fade of a dialog: the objects' alpha and the backdrop's alpha move by 5
// per update; a fade takes 51 updates. At the end of a fade-out the listener is told
// OnClosed with the name it was given. Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/objects/sObj.h"

class sListener;

class CAlphaTransition {
public:
    enum : uint8_t { kStopped = 0, kFadingOut = 1, kFadingIn = 255 };

    void Reset();
    // Starts a fade of the objects (mode 1: their alpha follows it); a null list does nothing.
    void Start(sObjList* target, sListener* listener, int32_t mode, bool fadeIn,
               int32_t endValue);
    bool IsRunning() const { return mDirection != kStopped; }
    // Gives the object alpha to every object of the target (mode 1).
    void ApplyAlpha();
    // One update of the fade; `closedName` is what the listener gets at the end of a fade-out.
    void Step(const std::string& closedName);

    int32_t GetObjectAlpha() const { return mObjectAlpha; }
    int32_t GetBackdropAlpha() const { return mBackdropAlpha; }
    uint8_t GetDirection() const { return mDirection; }

private:
    sObjList* mTarget = nullptr;
    sListener* mListener = nullptr;
    uint8_t mDirection = kStopped;
    int32_t mMode = 0;
    int32_t mObjectAlpha = 0;
    int32_t mBackdropAlpha = 0;
    int32_t mEndValue = 0;
};
