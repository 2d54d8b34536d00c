#include "graphics/VornAppBase.h"

#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"

VornAppBase* gVornApp = nullptr;

VornAppBase::VornAppBase() {
    if (gVornApp == nullptr) gVornApp = this;
}

VornAppBase::~VornAppBase() {
    if (gVornApp == this) gVornApp = nullptr;
}

CriticalSection& VornAppBase::DisplayLock() {
    return mDDInterface != nullptr ? mDDInterface->mCritSect : mOwnLock;
}

void VornAppBase::AddMemoryImage(MemoryImage* image) {
    CritSectGuard guard(DisplayLock());
    mMemoryImageSet.insert(image);
}

void VornAppBase::RemoveMemoryImage(MemoryImage* image) {
    {
        CritSectGuard guard(DisplayLock());
        mMemoryImageSet.erase(image);
    }
    RemoveImageTexture(image);
}

void VornAppBase::On3DTestFinished() {}

void VornAppBase::RemoveImageTexture(MemoryImage* image) {
    if (mDDInterface != nullptr) mDDInterface->RemoveImageTexture(image);
}

bool VornAppBase::Is3DAccelerated() const { return mDDInterface != nullptr && mDDInterface->mIs3D; }

void VornAppBase::ApplyImageDeferredFlags() {
    CritSectGuard guard(DisplayLock());
    for (MemoryImage* image : mMemoryImageSet) image->ApplyDeferredFlags();
}

void VornAppBase::DeleteImageNativeCaches() {
    CritSectGuard guard(DisplayLock());
    for (MemoryImage* image : mMemoryImageSet) image->DeleteNativeCaches();
}

void VornAppBase::DeleteImageCachesAndTextures() {
    CritSectGuard guard(DisplayLock());
    for (MemoryImage* image : mMemoryImageSet) image->DeleteCachesAndTexture();
}
