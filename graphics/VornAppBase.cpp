/*
 * Keeps what the image code shares through one application object: the global pointer to it, the
 * set of registered memory images and the settings store. The image set is changed and walked
 * under DisplayLock, which is the display interface's lock when there is one and the object's own
 * otherwise. Settings calls split a backslash path into key and value name, and open the store on
 * first use.
 */
#include "graphics/VornAppBase.h"

#include "graphics/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/SettingsStore.h"

VornAppBase* gVornApp = nullptr;

VornAppBase::VornAppBase() {
    // The first object built claims the pointer; a later one leaves it alone, and the destructor
    // clears it only for its holder.
    if (gVornApp == nullptr) gVornApp = this;
}

namespace {

void SplitValueName(const std::string& name, std::string& key, std::string& value) {
    // Splitting at the last backslash turns A\B\C into key A\B and value C; a name without one
    // gets an empty key.
    const size_t slash = name.rfind('\\');
    key = slash == std::string::npos ? std::string() : name.substr(0, slash);
    value = slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool VornAppBase::RegistryWrite(const std::string& name, uint32_t type, const void* data, uint32_t size) {
    if (mRegistryKey.empty()) return false;
    // The store takes the registry key in force at this first use and is kept, so a later change
    // of mRegistryKey does not reach it.
    if (!mSettingsStore) mSettingsStore = std::make_unique<platform::SettingsStore>(mRegistryKey);
    std::string key, value;
    SplitValueName(name, key, value);
    return mSettingsStore->Write(key, value, type, data, size);
}

bool VornAppBase::RegistryWriteString(const std::string& name, const std::string& text) {
    // The size counts the bytes of the text without a terminating null.
    return RegistryWrite(name, platform::kSettingString, text.data(), static_cast<uint32_t>(text.size()));
}

bool VornAppBase::RegistryRead(const std::string& name, uint32_t& type, void* data, uint32_t& size) {
    if (mRegistryKey.empty()) return false;
    if (!mSettingsStore) mSettingsStore = std::make_unique<platform::SettingsStore>(mRegistryKey);
    std::string key, value;
    SplitValueName(name, key, value);
    return mSettingsStore->Read(key, value, type, data, size) == platform::SettingsResult::Ok;
}

void VornAppBase::SetSettingsStore(std::unique_ptr<platform::SettingsStore> store) {
    mSettingsStore = std::move(store);
}

void VornAppBase::SyncDemoString(std::string&) {}
void VornAppBase::DemoSyncBool(bool&) {}

VornAppBase::~VornAppBase() {
    if (gVornApp == this) gVornApp = nullptr;
}

CriticalSection& VornAppBase::DisplayLock() {
    // Chosen afresh on each call, so mDDInterface must not change while a guard is held, or two
    // threads could hold different locks.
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
    // Runs after the guard's block has ended, so this function no longer holds the display lock
    // here.
    RemoveImageTexture(image);
}

void VornAppBase::On3DTestFinished() {}

void VornAppBase::RemoveImageTexture(MemoryImage* image) {
    if (mDDInterface != nullptr) mDDInterface->RemoveImageTexture(image);
}

bool VornAppBase::Is3DAccelerated() const { return mDDInterface != nullptr && mDDInterface->mIs3D; }

void VornAppBase::ApplyImageDeferredFlags() {
    CritSectGuard guard(DisplayLock());
    // The calls must not add or remove images, since that could invalidate the loop's iterator.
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
