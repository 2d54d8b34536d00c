/*
 * Counts the handles that refer to shared image records and asks the graphics host for a purge
 * when a count falls to zero; no record is deleted here.
 */
#include "graphics/memory/SharedImage.h"

#include "graphics/GraphicsHost.h"
#include "graphics/display/DDImage.h"

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mSharedImage(other.mSharedImage), mUnsharedImage(other.mUnsharedImage) {
    if (mSharedImage != nullptr) ++mSharedImage->mRefCount;
}

SharedImageHandle::~SharedImageHandle() { Release(); }

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    Assign(other);
    return *this;
}

void SharedImageHandle::Release() {
    if (mOwnsUnshared && mUnsharedImage != nullptr) delete mUnsharedImage;
    mUnsharedImage = nullptr;
    if (mSharedImage != nullptr) {
        // The decrement and its test are one atomic step, so when two threads drop the last two
        // references only one of them sees 0 and requests the purge.
        if (--mSharedImage->mRefCount == 0 && gGraphicsHost != nullptr) gGraphicsHost->RequestSharedImagePurge();
        mSharedImage = nullptr;
    }
}

void SharedImageHandle::Assign(const SharedImageHandle& other) {
    // Counting the other's record first keeps it alive when it is this handle's own record.
    SharedImage* shared = other.mSharedImage;
    if (shared != nullptr) ++shared->mRefCount;
    Release();
    mSharedImage = shared;
}

void SharedImageHandle::AssignShared(SharedImage* shared) {
    // Counted before Release: with the handle's own record at count 1, the count goes 1, 2, 1
    // instead of touching 0.
    if (shared != nullptr) ++shared->mRefCount;
    Release();
    mSharedImage = shared;
}

void SharedImageHandle::AssignUnshared(MemoryImage* image) {
    Release();
    mUnsharedImage = image;
}

MemoryImage* SharedImageHandle::GetImage() const {
    if (mUnsharedImage != nullptr) return mUnsharedImage;
    if (mSharedImage != nullptr) return mSharedImage->mImage;
    return nullptr;
}

DDImage* SharedImageHandle::GetSharedImage() const {
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}
