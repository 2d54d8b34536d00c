#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "framework/CriticalSection.h"
#include "framework/Ratio.h"
#include "framework/Rect.h"

class DDInterface;
class MemoryImage;
namespace platform {
class SettingsStore;
}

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
    // Read by the Direct3D path and its self-test.
    bool mWindowMinimised = false;
    bool mPlayingDemo = false, mRecordingDemo = false;
    // The product's settings key (HKCU\SOFTWARE\<key>); empty: no settings are kept.
    std::string mRegistryKey;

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

    // Settings values under the product's key; a name may lead with sub-keys ("Test3D\\Warning").
    bool RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t size);
    bool RegistryWriteString(const std::string& name, const std::string& text);
    bool RegistryRead(const std::string& name, uint32_t& type, void* data, uint32_t& size);
    // Where the settings are kept (tests give a store in a temporary folder).
    void SetSettingsStore(std::unique_ptr<platform::SettingsStore> store);
    // Demo synchronisation of a value: recorded while a demo is recorded, replaced by the
    // recorded one while a demo plays. Nothing to do without demo support.
    virtual void SyncDemoString(std::string& value);
    virtual void DemoSyncBool(bool& value);

private:
    CriticalSection mOwnLock;
    std::unique_ptr<platform::SettingsStore> mSettingsStore;
};

// The one application object of the process; null while there is none.
extern VornAppBase* gVornApp;
