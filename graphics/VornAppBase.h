#pragma once

#include <cstdint>
#include <mutex>
#include <set>

class DDInterface;
class MemoryImage;

// Least of the application object that the image classes use: the set of memory images under the
// display lock, the display and its 3D switch. The full application object replaces this
// stand-in and keeps these names.
class VornAppBase {
public:
    DDInterface* mDDInterface = nullptr;
    std::set<MemoryImage*> mMemoryImageSet;
    // Stands for the display's recursive lock, which also guards the memory-image set.
    std::recursive_mutex mDisplayLock;

    VornAppBase();
    virtual ~VornAppBase();
    VornAppBase(const VornAppBase&) = delete;
    VornAppBase& operator=(const VornAppBase&) = delete;

    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    // The display drops the image's Direct3D texture record; there is none without 3D.
    void RemoveImageTexture(MemoryImage* image);
    bool Is3DAccelerated() const;
    void ApplyImageDeferredFlags();
    void DeleteImageNativeCaches();
    void DeleteImageCachesAndTextures();
};

// The one application object of the process; null while there is none.
extern VornAppBase* gVornApp;
