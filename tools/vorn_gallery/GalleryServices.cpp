/*
 * Answers the GUI's requests by passing them to one application object, held by reference, which
 * must outlive this one. Sounds and fonts go through its resource manager, and focus, dirty marks
 * and mouse position through its widget manager. The view matrix is the only state computed here.
 */
#include "tools/vorn_gallery/GalleryServices.h"

#include "framework/VornAppBase.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDImage.h"
#include "gui/math/AffineMatrix2D.h"

GalleryServices::GalleryServices(VornAppBase& app) : mApp(app) { UpdateTransforms(); }

// Uses the window size at the time of the call, so it must run again after a size change or the
// view keeps the old scale.
void GalleryServices::UpdateTransforms() {
    Matrix4x4 view;
    view.SetOrthographic(static_cast<float>(mApp.mWidth), static_cast<float>(mApp.mHeight), 0.0f, 1.0f);
    for (int i = 0; i < 16; ++i) mTransforms.view[i] = view.m[static_cast<size_t>(i)];
}

MemoryImage* GalleryServices::LoadImage(const std::string& path) { return mApp.GetImage(path, true); }

// A missing resource manager and any negative id both become kNoSound, the one value PlaySample
// tests for.
int32_t GalleryServices::GetSoundId(const std::string& resourceName) {
    if (mApp.mResourceManager == nullptr) return kNoSound;
    const int id = mApp.mResourceManager->GetSoundId(resourceName);
    return id < 0 ? kNoSound : id;
}

void GalleryServices::PlaySample(int32_t soundId) {
    if (soundId != kNoSound) mApp.PlaySample(soundId);
}

Font* GalleryServices::GetFont(const std::string& resourceName) {
    return mApp.mResourceManager != nullptr ? mApp.mResourceManager->GetFont(resourceName) : nullptr;
}

void GalleryServices::ShowMessageBox(const std::string& text, const std::string& caption) {
    mApp.ShowMessageBoxAnsi(text, caption, 0);
}

void GalleryServices::AddDialogWithId(int32_t dialogId, Dialog* dialog) { mApp.AddDialogWithId(dialogId, dialog); }
void GalleryServices::CloseDialogById(int32_t dialogId) { mApp.CloseDialogById(dialogId); }
// Unlike the resource manager, the widget manager is used without a null check, so it must exist
// before this and the calls below.
void GalleryServices::SetFocus(Widget* widget) { mApp.mWidgetManager->SetFocus(widget); }
void GalleryServices::MarkDirty() { mApp.mWidgetManager->MarkAllDirty(); }
int32_t GalleryServices::GetLastMouseX() { return mApp.mWidgetManager->mLastMouseX; }
int32_t GalleryServices::GetLastMouseY() { return mApp.mWidgetManager->mLastMouseY; }
bool GalleryServices::IsScreenFadeRunning() { return false; }
int32_t GalleryServices::GetWindowWidth() { return mApp.mWidth; }
int32_t GalleryServices::GetWindowHeight() { return mApp.mHeight; }
const GuiTransforms3D& GalleryServices::GetTransforms3D() { return mTransforms; }
