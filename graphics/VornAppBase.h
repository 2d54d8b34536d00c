#pragma once

#include <atomic>
#include <cstdint>
#include <set>

#include "framework/CriticalSection.h"
#include "framework/Ratio.h"
#include "framework/Rect.h"

class DDInterface;
class MemoryImage;

// Least of the application object that the image classes and the display use: the set of
// memory images under the display lock, the display and its 3D switch, the settings the display
// reads at initialisation and the shared-image cleaning flag. The full application object
// replaces this stand-in and keeps these names.
class VornAppBase {
public:
    DDInterface* mDDInterface = nullptr;
    std::set<MemoryImage*> mMemoryImageSet;

    // Read by the display.
    int32_t mWidth = 640;
    int32_t mHeight = 480;
    int32_t mColorDepth = 32;
    Ratio mAspectRatio{4, 3};
    bool mAspectCorrection = false;
    bool mAllowWidescreen = false;
    bool mWaitForVerticalBlank = true;
    bool mWaitForVSync = false;
    bool mVSyncInWindow = true;
    std::atomic<bool> mPopupShown{false};
    bool mAuto3D = false;
    bool mChoice3DKnown = false;  // the display runs its 3D self-test even without auto 3D
    int32_t mMinVideoMemory = 6;
    int32_t mRecommendedVideoMemory = 14;
    // Written by the display.
    bool mRefreshUnreliable = false;
    IntRect mDisplayRect;
    // A shared image lost its last handle; set on the loading and main threads.
    std::atomic<bool> mPurgeSharedImages{false};

    VornAppBase();
    virtual ~VornAppBase();
    VornAppBase(const VornAppBase&) = delete;
    VornAppBase& operator=(const VornAppBase&) = delete;

    // Called by the display when its 3D self-test produced a fresh verdict.
    virtual void On3DTestFinished();

    // The display's lock, which also guards the memory-image set; the application's own until
    // it has a display.
    CriticalSection& DisplayLock();

    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    // The display drops the image's Direct3D texture record; there is none without 3D.
    void RemoveImageTexture(MemoryImage* image);
    bool Is3DAccelerated() const;
    void ApplyImageDeferredFlags();
    void DeleteImageNativeCaches();
    void DeleteImageCachesAndTextures();

private:
    CriticalSection mOwnLock;
};

// The one application object of the process; null while there is none.
extern VornAppBase* gVornApp;
