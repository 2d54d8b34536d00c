#pragma once
// The GUI layer's services over an application object: images through its loader, sounds and
// fonts by their resource names, the story scenes' resource groups, message boxes, dialogs,
// focus and dirty marks through its widget manager, the window's size, and 3D transforms that
// stay the identity until UpdateTransforms maps layout pixels onto the window. The game's
// services add what only the game has; the gallery and the viewers use it as it is.
// Thread rule: main thread only (the game's services say what else they allow).
#include <cstdint>
#include <string>

#include "gui/GuiServices.h"

class VornAppBase;

class AppGuiServices : public GuiServices {
public:
    explicit AppGuiServices(VornAppBase& app) : mApp(app) {}

    // The orthographic view for the window's current size.
    void UpdateTransforms();

    MemoryImage* LoadImage(const std::string& path) override;
    int32_t GetSoundId(const std::string& resourceName) override;
    void PlaySample(int32_t soundId) override;
    audio::SoundInstance* GetSoundInstance(int32_t soundId) override;
    Font* GetFont(const std::string& resourceName) override;
    Image* GetResourceImage(const std::string& resourceName) override;
    bool LoadResourceGroup(const std::string& group) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    void AddDialogWithId(int32_t dialogId, Dialog* dialog) override;
    void CloseDialogById(int32_t dialogId) override;
    void SetFocus(Widget* widget) override;
    void MarkDirty() override;
    int32_t GetLastMouseX() override;
    int32_t GetLastMouseY() override;
    bool IsScreenFadeRunning() override;
    int32_t GetWindowWidth() override;
    int32_t GetWindowHeight() override;
    const GuiTransforms3D& GetTransforms3D() override;

private:
    VornAppBase& mApp;
    GuiTransforms3D mTransforms;
};
