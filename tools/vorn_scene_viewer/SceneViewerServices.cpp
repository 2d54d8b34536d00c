/*
 * Passes GUI requests to an application object, which must outlive this one. Lookups that go
 * through the resource or sound manager first check that it exists and otherwise give a "none"
 * result, so they can be called before those managers are set up. The widget manager calls have no
 * such check.
 */
#include "tools/vorn_scene_viewer/SceneViewerServices.h"

#include "framework/VornAppBase.h"
#include "framework/audio/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDImage.h"

MemoryImage* SceneViewerServices::LoadImage(const std::string& path) { return mApp.GetImage(path, true); }

// Folds any negative id into kNoSound, so callers have a single value to test.
int32_t SceneViewerServices::GetSoundId(const std::string& resourceName) {
    if (mApp.mResourceManager == nullptr) return kNoSound;
    const int id = mApp.mResourceManager->GetSoundId(resourceName);
    return id < 0 ? kNoSound : id;
}

void SceneViewerServices::PlaySample(int32_t soundId) {
    if (soundId != kNoSound) mApp.PlaySample(soundId);
}

// Null means no sound was asked for, there is no sound manager, or the manager itself gave none;
// callers must check before use.
audio::SoundInstance* SceneViewerServices::GetSoundInstance(int32_t soundId) {
    if (soundId == kNoSound || mApp.mSoundManager == nullptr) return nullptr;
    return mApp.mSoundManager->GetSoundInstance(soundId);
}

Image* SceneViewerServices::GetResourceImage(const std::string& resourceName) {
    if (mApp.mResourceManager == nullptr) return nullptr;
    return mApp.mResourceManager->GetImage(resourceName).Get();
}

// False covers both a missing manager and a failed load; the short circuit keeps the null pointer
// from being used.
bool SceneViewerServices::LoadResourceGroup(const std::string& group) {
    return mApp.mResourceManager != nullptr && mApp.mResourceManager->LoadResources(group);
}

Font* SceneViewerServices::GetFont(const std::string& resourceName) {
    return mApp.mResourceManager != nullptr ? mApp.mResourceManager->GetFont(resourceName) : nullptr;
}

void SceneViewerServices::ShowMessageBox(const std::string& text, const std::string& caption) {
    mApp.ShowMessageBoxAnsi(text, caption, 0);
}

void SceneViewerServices::AddDialogWithId(int32_t dialogId, Dialog* dialog) { mApp.AddDialogWithId(dialogId, dialog); }
void SceneViewerServices::CloseDialogById(int32_t dialogId) { mApp.CloseDialogById(dialogId); }
// This call and the three below need the widget manager to exist already.
void SceneViewerServices::SetFocus(Widget* widget) { mApp.mWidgetManager->SetFocus(widget); }
void SceneViewerServices::MarkDirty() { mApp.mWidgetManager->MarkAllDirty(); }
int32_t SceneViewerServices::GetLastMouseX() { return mApp.mWidgetManager->mLastMouseX; }
int32_t SceneViewerServices::GetLastMouseY() { return mApp.mWidgetManager->mLastMouseY; }
int32_t SceneViewerServices::GetWindowWidth() { return mApp.mWidth; }
int32_t SceneViewerServices::GetWindowHeight() { return mApp.mHeight; }
