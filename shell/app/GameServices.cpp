/*
 * Looks up sounds and fonts by name in two steps: the bound variable of a named resource wins, and
 * the base class is asked when the name is unknown, of the other kind or not bound yet. Pictures,
 * the fade state and the transforms come from the application. Unreadable files are either shown
 * in a box or noted with the application.
 */
#include "shell/app/GameServices.h"

#include "framework/resources/ResourceManager.h"
#include "graphics/display/DDImage.h"
#include "shell/app/CFade.h"
#include "shell/app/GameApp.h"
#include "shell/app/NamedResources.h"

GameServices::GameServices(GameApp& app) : AppGuiServices(app), mApp(app) {}

MemoryImage* GameServices::LoadImage(const std::string& path) { return mApp.GetImageAsPalette(path); }

int32_t GameServices::GetSoundId(const std::string& resourceName) {
    // The bound variable first: it is what the game plays.
    const ResourceId id = GetResourceIdByName(resourceName);
    if (id != RESOURCE_ID_NONE) {
        const int sound = GetSoundResourceById(id);
        // kNoSound here means not bound yet or a font's name, so the search goes on below.
        if (sound != kNoSound) return sound;
    }
    return AppGuiServices::GetSoundId(resourceName);
}

Font* GameServices::GetFont(const std::string& resourceName) {
    const ResourceId id = GetResourceIdByName(resourceName);
    if (id != RESOURCE_ID_NONE) {
        if (Font* font = GetFontResourceById(id)) return font;
    }
    return AppGuiServices::GetFont(resourceName);
}

// When the path is only noted, text and caption are dropped.
void GameServices::ReportUnreadableFile(const std::string& path, const std::string& text,
                                        const std::string& caption) {
    // While the game starts, what is missing is told once, at the hand-over of the load.
    if (mApp.OnMainThread() && !mApp.IsStarting())
        ShowMessageBox(text, caption);
    else
        mApp.NoteMissingDataFile(path);
}

bool GameServices::IsScreenFadeRunning() { return !mApp.IsScreenFadeFinished(); }
const GuiTransforms3D& GameServices::GetTransforms3D() { return mApp.GetTransforms(); }
