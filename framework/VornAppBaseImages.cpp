// The application's images: the set of memory images kept under the display lock, the images
// shared by name, image files, copies of images, and the fonts and screen lock the widgets use.
#include <memory>

#include "base/StringUtils.h"
#include "framework/VornAppBase.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/SharedImage.h"
#include "graphics/text/SysFont.h"

CriticalSection& VornAppBase::DisplayLock() {
    // One lock for surfaces and images: image registration and surface generation run on the
    // loading thread while the main thread draws, and take the two in either order.
    return mDDInterface != nullptr ? mDDInterface->mCritSect : mOwnLock;
}

// ---- Memory images ----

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

void VornAppBase::RemoveImageTexture(MemoryImage* image) {
    if (mDDInterface != nullptr) mDDInterface->RemoveImageTexture(image);
}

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

// ---- Shared images ----

SharedImageHandle VornAppBase::GetSharedImage(const std::string& name, const std::string& variant,
                                              bool* isNew) {
    const std::string upperName = StringToUpper(name);
    const std::string upperVariant = StringToUpper(variant);
    SharedImageHandle handle;
    bool created = false;
    {
        CritSectGuard guard(DisplayLock());
        SharedImage*& record = mSharedImages[{upperName, upperVariant}];
        if (record == nullptr) {
            record = new SharedImage();
            created = true;
        }
        handle.AssignShared(record);
    }
    if (isNew != nullptr) *isNew = created;
    // Loading runs outside the lock; only the request that made the entry loads it.
    if (created) {
        SharedImage* record = handle.mSharedImage;
        if (!upperName.empty() && upperName[0] == '!')
            record->mImage = new DDImage(mDDInterface);
        else
            record->mImage = GetImage(name, false);
    }
    return handle;
}

void VornAppBase::DeleteUnusedSharedImages() {
    CritSectGuard guard(DisplayLock());
    if (!mPurgeSharedImages) return;
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
        if (it->second->mRefCount == 0) {
            delete it->second->mImage;
            delete it->second;
            it = mSharedImages.erase(it);
        } else {
            ++it;
        }
    }
    mPurgeSharedImages = false;
}

// ---- Images ----

namespace {

// A picture file's image: full colour as a texture (an opaque one would otherwise become a
// 16-bit texture in 3D mode), named after the file; its pixels not yet set.
DDImage* NewFileImage(DDInterface* display, const std::string& fileName) {
    auto* image = new DDImage(display);
    image->mName = fileName;
    constexpr int32_t kTextureKeepA8R8G8B8 = 8;
    image->mTextureFlags |= kTextureKeepA8R8G8B8;
    return image;
}

// The decoded pixels become the image's own store, without a copy.
void TakeFilePixels(DDImage* image, ImageLib::Image& loaded, bool analyze) {
    const int32_t width = loaded.GetWidth();
    const int32_t height = loaded.GetHeight();
    image->AdoptBits(loaded.TakeBits(), width, height, analyze);
}

}  // namespace

DDImage* VornAppBase::GetImage(const std::string& fileName, bool flag) {
    std::unique_ptr<ImageLib::Image> loaded = LoadImageAnyFormat(fileName, true);
    if (!loaded) return nullptr;
    DDImage* image = NewFileImage(mDDInterface, fileName);
    TakeFilePixels(image, *loaded, flag);
    return image;
}

DDImage* VornAppBase::GetImageAsPalette(const std::string& fileName) {
    std::unique_ptr<ImageLib::Image> loaded = LoadImageAnyFormat(fileName, true);
    if (!loaded) return nullptr;
    DDImage* image = NewFileImage(mDDInterface, fileName);
    if (!image->SetBitsAsPalette(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight()))
        TakeFilePixels(image, *loaded, true);
    return image;
}

DDImage* CopyImageRect(VornAppBase* app, Image* image, const IntRect& rect) {
    auto* copy = new DDImage(app != nullptr ? app->mDDInterface : nullptr);
    copy->Create(rect.width, rect.height);
    Graphics g(copy);
    g.DrawImage(image, -rect.x, -rect.y);
    copy->CopyAttributes(*image);
    return copy;
}

DDImage* CopyImage(VornAppBase* app, Image* image) {
    return CopyImageRect(app, image, IntRect(0, 0, image->GetWidth(), image->GetHeight()));
}

// ---- What the widgets ask for ----

Font* VornAppBase::CreateSysFont(const std::string& faceName, int32_t pointSize, int32_t charSet) {
    return new SysFont(this, faceName, pointSize, charSet);
}

bool VornAppBase::LockScreenSurface(Image* screen) {
    auto* surfaceImage = dynamic_cast<DDImage*>(screen);
    return surfaceImage != nullptr && surfaceImage->LockSurface();
}

void VornAppBase::UnlockScreenSurface(Image* screen) {
    if (auto* surfaceImage = dynamic_cast<DDImage*>(screen)) surfaceImage->UnlockSurface();
}
