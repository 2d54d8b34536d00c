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

void VornAppBase::AddMemoryImage(MemoryImage* image) {
    std::lock_guard<std::recursive_mutex> guard(mDisplayLock);
    mMemoryImageSet.insert(image);
}

void VornAppBase::RemoveMemoryImage(MemoryImage* image) {
    {
        std::lock_guard<std::recursive_mutex> guard(mDisplayLock);
        mMemoryImageSet.erase(image);
    }
    RemoveImageTexture(image);
}

void VornAppBase::RemoveImageTexture(MemoryImage*) {}

bool VornAppBase::Is3DAccelerated() const { return mDDInterface != nullptr && mDDInterface->mIs3D; }

void VornAppBase::ApplyImageDeferredFlags() {
    std::lock_guard<std::recursive_mutex> guard(mDisplayLock);
    for (MemoryImage* image : mMemoryImageSet) image->ApplyDeferredFlags();
}

void VornAppBase::DeleteImageNativeCaches() {
    std::lock_guard<std::recursive_mutex> guard(mDisplayLock);
    for (MemoryImage* image : mMemoryImageSet) image->DeleteNativeCaches();
}

void VornAppBase::DeleteImageCachesAndTextures() {
    std::lock_guard<std::recursive_mutex> guard(mDisplayLock);
    for (MemoryImage* image : mMemoryImageSet) image->DeleteCachesAndTexture();
}
