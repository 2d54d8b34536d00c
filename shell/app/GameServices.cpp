#include "shell/app/GameServices.h"

#include "framework/audio/SoundManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/display/DDImage.h"
#include "shell/app/CFade.h"
#include "shell/app/GameApp.h"
#include "shell/app/NamedResources.h"

// The game's loaders keep every picture of at most 256 colours in palette form.
MemoryImage* GameServices::LoadImage(const std::string& path) { return mApp.GetImageAsPalette(path); }

int32_t GameServices::GetSoundId(const std::string& resourceName) {
    // The bound variable first: it is what the game plays.
    const ResourceId id = GetResourceIdByName(resourceName);
    if (id != RESOURCE_ID_NONE) {
        const int sound = GetSoundResourceById(id);
        if (sound != kNoSound) return sound;
    }
    if (mApp.mResourceManager == nullptr) return kNoSound;
    const int sound = mApp.mResourceManager->GetSoundId(resourceName);
    return sound < 0 ? kNoSound : sound;
}

void GameServices::PlaySample(int32_t soundId) {
    if (soundId != kNoSound) mApp.PlaySample(soundId);
}

audio::SoundInstance* GameServices::GetSoundInstance(int32_t soundId) {
    if (soundId == kNoSound || mApp.mSoundManager == nullptr) return nullptr;
    return mApp.mSoundManager->GetSoundInstance(soundId);
}

Font* GameServices::GetFont(const std::string& resourceName) {
    const ResourceId id = GetResourceIdByName(resourceName);
    if (id != RESOURCE_ID_NONE) {
        if (Font* font = GetFontResourceById(id)) return font;
    }
    return mApp.mResourceManager != nullptr ? mApp.mResourceManager->GetFont(resourceName) : nullptr;
}

Image* GameServices::GetResourceImage(const std::string& resourceName) {
    return mApp.mResourceManager != nullptr ? mApp.mResourceManager->GetImage(resourceName).Get() : nullptr;
}

bool GameServices::LoadResourceGroup(const std::string& group) {
    return mApp.mResourceManager != nullptr && mApp.mResourceManager->LoadResources(group);
}

void GameServices::ShowMessageBox(const std::string& text, const std::string& caption) {
    mApp.ShowMessageBoxAnsi(text, caption, 0);
}

void GameServices::ReportUnreadableFile(const std::string& path, const std::string& text,
                                        const std::string& caption) {
    // While the game starts, what is missing is told once, at the hand-over of the load.
    if (mApp.OnMainThread() && !mApp.IsStarting())
        ShowMessageBox(text, caption);
    else
        mApp.NoteMissingDataFile(path);
}

void GameServices::AddDialogWithId(int32_t dialogId, Dialog* dialog) { mApp.AddDialogWithId(dialogId, dialog); }
void GameServices::CloseDialogById(int32_t dialogId) { mApp.CloseDialogById(dialogId); }
void GameServices::SetFocus(Widget* widget) { mApp.mWidgetManager->SetFocus(widget); }
void GameServices::MarkDirty() { mApp.mWidgetManager->MarkAllDirty(); }
int32_t GameServices::GetLastMouseX() { return mApp.mWidgetManager->mLastMouseX; }
int32_t GameServices::GetLastMouseY() { return mApp.mWidgetManager->mLastMouseY; }
bool GameServices::IsScreenFadeRunning() { return !mApp.IsScreenFadeFinished(); }
int32_t GameServices::GetWindowWidth() { return mApp.mWidth; }
int32_t GameServices::GetWindowHeight() { return mApp.mHeight; }
const GuiTransforms3D& GameServices::GetTransforms3D() { return mApp.GetTransforms(); }
