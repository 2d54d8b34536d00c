/*
 * Answers the GUI layer's requests by passing them to the application object and to its resource,
 * sound and widget managers. Sounds take two steps: a name becomes an id, and the id then plays or
 * fetches an instance, with kNoSound as the failure value between them. Lookups that find no
 * resource or sound manager give kNoSound, nullptr or false, while focus, dirty marks and the
 * mouse position need a widget manager to be there.
 */
#include "shell/app/AppGuiServices.h"

#include "framework/VornAppBase.h"
#include "framework/audio/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDImage.h"
#include "gui/math/AffineMatrix2D.h"

// The view is a copy made from the size at this moment, so it has to be called again after mWidth
// or mHeight changes; GetWindowWidth and GetWindowHeight read the live values.
void AppGuiServices::UpdateTransforms() {
    Matrix4x4 view;
    view.SetOrthographic(static_cast<float>(mApp.mWidth), static_cast<float>(mApp.mHeight), 0.0f, 1.0f);
    for (int i = 0; i < 16; ++i) mTransforms.view[i] = view.m[static_cast<size_t>(i)];
}

MemoryImage* AppGuiServices::LoadImage(const std::string& path) { return mApp.GetImage(path, true); }

int32_t AppGuiServices::GetSoundId(const std::string& resourceName) {
    if (mApp.mResourceManager == nullptr) return kNoSound;
    const int id = mApp.mResourceManager->GetSoundId(resourceName);
    // Every negative id is folded into kNoSound, so callers have one value to test.
    return id < 0 ? kNoSound : id;
}

void AppGuiServices::PlaySample(int32_t soundId) {
    // A failed lookup can be passed straight in: kNoSound plays nothing.
    if (soundId != kNoSound) mApp.PlaySample(soundId);
}

audio::SoundInstance* AppGuiServices::GetSoundInstance(int32_t soundId) {
    if (soundId == kNoSound || mApp.mSoundManager == nullptr) return nullptr;
    return mApp.mSoundManager->GetSoundInstance(soundId);
}

Font* AppGuiServices::GetFont(const std::string& resourceName) {
    return mApp.mResourceManager != nullptr ? mApp.mResourceManager->GetFont(resourceName) : nullptr;
}

Image* AppGuiServices::GetResourceImage(const std::string& resourceName) {
    return mApp.mResourceManager != nullptr ? mApp.mResourceManager->GetImage(resourceName).Get() : nullptr;
}

bool AppGuiServices::LoadResourceGroup(const std::string& group) {
    // False means either that there is no manager or that the group did not load.
    return mApp.mResourceManager != nullptr && mApp.mResourceManager->LoadResources(group);
}

void AppGuiServices::ShowMessageBox(const std::string& text, const std::string& caption) {
    mApp.ShowMessageBoxAnsi(text, caption, 0);
}

void AppGuiServices::AddDialogWithId(int32_t dialogId, Dialog* dialog) { mApp.AddDialogWithId(dialogId, dialog); }
void AppGuiServices::CloseDialogById(int32_t dialogId) { mApp.CloseDialogById(dialogId); }
void AppGuiServices::SetFocus(Widget* widget) { mApp.mWidgetManager->SetFocus(widget); }
void AppGuiServices::MarkDirty() { mApp.mWidgetManager->MarkAllDirty(); }
int32_t AppGuiServices::GetLastMouseX() { return mApp.mWidgetManager->mLastMouseX; }
int32_t AppGuiServices::GetLastMouseY() { return mApp.mWidgetManager->mLastMouseY; }
bool AppGuiServices::IsScreenFadeRunning() { return false; }
int32_t AppGuiServices::GetWindowWidth() { return mApp.mWidth; }
int32_t AppGuiServices::GetWindowHeight() { return mApp.mHeight; }
const GuiTransforms3D& AppGuiServices::GetTransforms3D() { return mTransforms; }
